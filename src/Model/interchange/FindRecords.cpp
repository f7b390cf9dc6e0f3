/*
 * Turns a NUL-separated listing of one folder, each folder ahead of its contents, into a size tree
 * in a single pass. The reading loop takes fields through a fixed buffer, checks them and hands
 * each complete record to the builder, which keeps a stack of the folders open on the current
 * path. A record that belongs further up closes the folders in between, folding each into the one
 * above. The root is closed only after the closing record has been read, and hard links are
 * settled last. The first problem ends the read with a reason and no tree.
 */
#include "Model/interchange/FindRecords.h"

#include "Model/tree/FolderSum.h"
#include "Model/tree/SeenFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// Reads NUL-ended fields through a buffer.
class Fields {
public:
    explicit Fields(int fd) : fd_(fd) {}

    enum class Got { field, end, tooLong, failed };

    // The next field into `out`, at most `most` bytes; `end` when the stream ended on a
    // field's boundary (a field cut short is `failed` with no error number).
    Got next(std::string& out, std::size_t most)
    {
        out.clear();
        for (;;) {
            // Running dry is a proper end only if no part of a field is pending. After “ab”
            // without its NUL, `out` is not empty, so the answer is `failed` while readError_
            // stays 0.
            if (at_ == end_ && !fill())
                return readError_ == 0 && out.empty() && !inField_ ? Got::end : Got::failed;
            const char* nul = static_cast<const char*>(std::memchr(at_, '\0', std::size_t(end_ - at_)));
            const char* stop = nul ? nul : end_;
            // Checked before appending, so `out` never grows past `most`, even if no NUL ever
            // comes.
            if (out.size() + std::size_t(stop - at_) > most)
                return Got::tooLong;
            out.append(at_, stop);
            // A field may straddle two reads: without a NUL, what the buffer holds is kept in
            // `out` and the loop refills.
            inField_ = !nul;
            at_ = nul ? nul + 1 : end_;
            if (nul)
                return Got::field;
        }
    }
    int readError() const { return readError_; }

private:
    // Overwrites the buffer from its start, so it may be called only once everything in it is used
    // up. A read interrupted by a signal is tried again; the end of the stream and an error both
    // give false, told apart by readError_.
    bool fill()
    {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                readError_ = errno;
            if (n <= 0)
                return false;
            at_ = buffer_;
            end_ = buffer_ + n;
            return true;
        }
    }

    int fd_;
    char buffer_[1 << 16];
    const char* at_ = buffer_;
    const char* end_ = buffer_;
    bool inField_ = false;
    int readError_ = 0;
};

struct Record {
    char type = 0;
    std::uint64_t dev = 0, ino = 0, links = 0, blocks = 0, size = 0;
    std::string path;
};

// Accepts digits only: no sign, no space, no empty field. The largest 64-bit value,
// 18446744073709551615, has 20 digits; one more than that has 20 as well and is caught by the
// overflow checks.
std::optional<std::uint64_t> whole(const std::string& s)
{
    if (s.empty() || s.size() > 20)
        return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9' || __builtin_mul_overflow(n, 10u, &n) || __builtin_add_overflow(n, std::uint64_t(c - '0'), &n))
            return std::nullopt;
    }
    return n;
}

bool knownType(const std::string& s)
{
    return s.size() == 1 && std::strchr("bcdpflsD", s[0]) != nullptr;
}

QString text(std::string_view bytes) { return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))); }

constexpr std::size_t maxNumberBytes = 32;
constexpr std::size_t maxNameBytes = 4096;

// A folder still open. `names` holds what was met directly in it and goes when the folder closes,
// so these sets follow the open folders, not the whole listing.
struct Dir {
    FolderSum sum;
    std::string relative;   // below the root, "" for the root
    std::string name;
    std::unordered_set<std::string> names;
};

class Builder {
public:
    // `rules`, `counters` and `sink` are not copied and must outlive the builder. A listing is one
    // sequence, so the sink's top stream is enough and no branch is forked. The prefix gets a
    // slash only where it lacks one: “/srv” gives “/srv/”, “/” stays “/”.
    Builder(const std::string& root, const ScanRules& rules, StreamCounters* counters, WalkSink* sink)
        : root_(root), prefix_(root.ends_with('/') ? root : root + '/'), rules_(rules), counters_(counters),
          tree_(FSTree::make()), sink_(sink), stream_(sink ? &sink->top() : nullptr)
    {
    }

    QString error;

    // Takes the next record; false means that `error` is set. With the root “/srv”, the path
    // “/srv/a/x” splits into the parent “a” and the name “x”, while “/srv/x” has the empty parent,
    // which equals the root's own `relative`.
    bool add(const Record& r)
    {
        if (counters_)
            counters_->items(1);
        if (dirs_.empty())
            return addRoot(r);
        if (!r.path.starts_with(prefix_) || r.path.size() == prefix_.size())
            return fail(QCoreApplication::translate("FindRecords", "“%1” is not below the scanned folder").arg(text(r.path)));
        const std::string_view relative = std::string_view(r.path).substr(prefix_.size());
        const std::size_t slash = relative.rfind('/');
        const std::string_view parent = slash == relative.npos ? std::string_view() : relative.substr(0, slash);
        const std::string_view name = slash == relative.npos ? relative : relative.substr(slash + 1);
        // skipBelow_ ends in a slash, so leaving out “cache” drops “cache/x” but not “cache2”.
        // This relies on a folder's contents following it without a break, as the first record
        // outside clears it.
        if (!skipBelow_.empty() && relative.starts_with(skipBelow_))
            return true;
        skipBelow_.clear();
        // With “a” and “a/b” open, the record “a/f” closes only “a/b”. The root always stays, so a
        // parent that is not open leaves just the root and fails the next check.
        while (dirs_.size() > 1 && dirs_.back().relative != parent)
            closeFolder();
        if (dirs_.back().relative != parent)
            return fail(QCoreApplication::translate("FindRecords", "“%1” comes outside its folder").arg(text(r.path)));
        if (name.empty() || name == "." || name == ".." || name.size() > maxNameBytes)
            return fail(QCoreApplication::translate("FindRecords", "“%1” has no valid name").arg(text(r.path)));
        // This also stops a closed folder from being opened again, since its name is still in its
        // parent's set.
        if (!dirs_.back().names.emplace(name).second)
            return fail(QCoreApplication::translate("FindRecords", "a folder holds two entries named “%1”").arg(text(name)));
        const bool folder = r.type == 'd';
        // The device is tested first: an entry on another device that also matches a pattern is
        // reported as otherDevice.
        if (r.dev != rootDev_ || rules_.excluded(relative)) {
            if (folder)
                skipBelow_ = std::string(relative) + '/';
            if (sink_)
                sink_->excluded(*stream_, name, r.dev != rootDev_ ? WalkSink::Excluded::otherDevice : WalkSink::Excluded::pattern);
            return true;
        }
        const std::int64_t bytes = measured(r);
        if (bytes < 0)
            return false;
        if (!grow(bytes, 1))
            return false;
        if (folder)
            return open(std::string(relative), std::string(name), bytes, r);
        if (sink_)
            sink_->item(*stream_, entry(name, r));
        // Folders have returned by now, which matters because their link counts are often above 1
        // too. Each name adds an item, but the bytes count once: three names of a 4096-byte file
        // raise total_ by 4096, not 12288.
        if (r.links > 1) {
            const bool first = links_.insert({r.dev, r.ino}).second;
            if (!first)
                total_ -= bytes;   // counted once, whichever name carries it
            dirs_.back().sum.addLink(*tree_, names_, name, relative, r.dev, r.ino, bytes);
            return true;
        }
        dirs_.back().sum.addFile(*tree_, name, bytes);
        return true;
    }

    // Call it once, after the last record; null means that `error` is set. The root has no folder
    // above to be folded into, so it is ended here instead of in closeFolder().
    std::shared_ptr<FSTree> finish()
    {
        if (dirs_.empty()) {
            fail(QCoreApplication::translate("FindRecords", "the stream holds no folder"));
            return nullptr;
        }
        while (dirs_.size() > 1)
            closeFolder();
        if (sink_)
            sink_->folderEnd(*stream_);
        Dir& root = dirs_.back();
        root.sum.sortChildren();
        tree_->setRoot(root.sum.node(*tree_, root.name));
        // Left to the end because any later record could still bring another name of the same
        // file, with a path that sorts earlier.
        names_.settle(*tree_, {});
        return tree_;
    }

private:
    struct LinkKey {
        std::uint64_t dev, ino;
        bool operator==(const LinkKey&) const = default;
    };
    struct LinkHash {
        std::size_t operator()(const LinkKey& k) const noexcept { return std::hash<std::uint64_t>()(k.dev * 0x9e3779b97f4a7c15ULL ^ k.ino); }
    };

    bool fail(const QString& why)
    {
        error = why;
        return false;
    }

    // The root must be spelled exactly as it was given. Its device becomes the one later entries
    // are compared with, and the exclusions are not applied to it.
    bool addRoot(const Record& r)
    {
        if (r.path != root_)
            return fail(QCoreApplication::translate("FindRecords", "the stream starts with “%1”, not the scanned folder").arg(text(r.path)));
        if (r.type != 'd')
            return fail(QCoreApplication::translate("FindRecords", "%1 is not a folder").arg(text(r.path)));
        rootDev_ = r.dev;
        const std::int64_t bytes = measured(r);
        return bytes >= 0 && grow(bytes, 1) && open({}, root_, bytes, r);
    }

    // The bytes an entry counts for, or -1 with `error` set. 8 blocks and a size of 3000 count as
    // 4096, or as 3000 when apparent sizes are asked for. The limit is tested before multiplying:
    // 18014398509481983 blocks still fit, one more would overflow.
    std::int64_t measured(const Record& r)
    {
        const std::uint64_t most = std::uint64_t(std::numeric_limits<std::int64_t>::max());
        if (rules_.measure == ScanRules::Measure::apparentSize)
            return r.size <= most ? std::int64_t(r.size) : (fail(QCoreApplication::translate("FindRecords", "a size is larger than 8 EiB")), -1);
        return r.blocks <= most / 512 ? std::int64_t(r.blocks * 512) : (fail(QCoreApplication::translate("FindRecords", "a size is larger than 8 EiB")), -1);
    }

    // The record as a walk reports it to its sink (an export being written).
    static WalkSink::Entry entry(std::string_view name, const Record& r)
    {
        const WalkSink::Type type = r.type == 'd' ? WalkSink::Type::folder : r.type == 'f' ? WalkSink::Type::file : WalkSink::Type::other;
        // measured() checks only the size that the rules use, but the sink gets both, so values
        // out of range are capped here rather than refused.
        const std::uint64_t most = std::uint64_t(std::numeric_limits<std::int64_t>::max());
        return {name, std::int64_t(std::min(r.size, most)), std::int64_t(std::min(r.blocks, most / 512) * 512), r.dev, r.ino,
                std::int64_t(std::min(r.links, most)), type};
    }

    bool open(std::string relative, std::string name, std::int64_t bytes, const Record& r)
    {
        const std::string& path = r.path;
        // The root is the first level: with a limit of 3, “a/b” could be opened but “a/b/c” could
        // not. Tested before folderBegin, so the sink never hears of a folder refused here.
        if (int(dirs_.size()) >= ExportReader::maxDepth)
            return fail(QCoreApplication::translate("FindRecords", "folders are nested deeper than %1 levels").arg(ExportReader::maxDepth));
        // Has to come before `name` is moved into the Dir below.
        if (sink_)
            sink_->folderBegin(*stream_, entry(name, r));
        Dir& d = dirs_.emplace_back();
        d.relative = std::move(relative);
        d.name = std::move(name);
        d.sum.size = bytes;
        if (counters_)
            counters_->folder(path);
        return true;
    }

    // Needs at least two open folders: once the last is off the stack, back() is the parent that
    // takes its sum.
    void closeFolder()
    {
        if (sink_)
            sink_->folderEnd(*stream_);
        Dir d = std::move(dirs_.back());
        dirs_.pop_back();
        d.sum.sortChildren();
        dirs_.back().sum.addFolder(*tree_, d.name, d.sum);
    }

    // The running totals serve only this check, made before an entry reaches the tree or the sink.
    // Items stop at 2147483647 although their counter is wider.
    bool grow(std::int64_t bytes, std::int64_t items)
    {
        if (__builtin_add_overflow(total_, bytes, &total_) || __builtin_add_overflow(items_, items, &items_)
            || items_ > std::numeric_limits<std::int32_t>::max())
            return fail(QCoreApplication::translate("FindRecords", "the sizes or item counts add up to more than they can hold"));
        return true;
    }

    const std::string root_;
    const std::string prefix_;
    const ScanRules& rules_;
    StreamCounters* counters_;
    std::shared_ptr<FSTree> tree_;
    std::vector<Dir> dirs_;
    std::string skipBelow_;   // a folder left out: everything below it is too
    std::uint64_t rootDev_ = 0;
    std::int64_t total_ = 0, items_ = 0;
    std::unordered_set<LinkKey, LinkHash> links_;
    SeenFiles names_;
    WalkSink* sink_;
    WalkSink::Stream* stream_;
};

ExportReader::Result refused(const QString& why) { return {std::nullopt, why}; }

} // namespace

// When the result is a refusal, `sink` may already have been told of part of the listing.
ExportReader::Result FindRecords::read(int fd, const std::string& root, const ScanRules& rules, StreamCounters* counters,
                                       WalkSink* sink)
{
    Fields in(fd);
    Builder builder(root, rules, counters, sink);
    std::string field;
    // Both a read error and a field cut short arrive as `failed`; only the error number tells them
    // apart.
    const auto cut = [&](Fields::Got got) {
        if (got == Fields::Got::tooLong)
            return refused(QCoreApplication::translate("FindRecords", "a record's field is longer than any path"));
        if (in.readError())
            return refused(QCoreApplication::translate("FindRecords", "cannot read the stream: %1").arg(QString::fromLocal8Bit(std::strerror(in.readError()))));
        return refused(QCoreApplication::translate("FindRecords", "the stream ends before the listing is complete"));
    };
    for (;;) {
        Fields::Got got = in.next(field, maxNumberBytes);
        if (got == Fields::Got::end)
            return refused(QCoreApplication::translate("FindRecords", "the stream ends before the listing is complete"));
        if (got != Fields::Got::field)
            return cut(got);
        // Tested before knownType(), which does not accept this type. After the status the stream
        // must end: even a lone NUL would be one more, empty field and is refused.
        if (field.size() == 1 && field[0] == endType) {
            got = in.next(field, maxNumberBytes);
            if (got != Fields::Got::field || !whole(field))
                return refused(QCoreApplication::translate("FindRecords", "the listing's closing record is damaged"));
            if (in.next(field, 1) != Fields::Got::end)
                return refused(QCoreApplication::translate("FindRecords", "something follows the end of the listing"));
            break;
        }
        if (!knownType(field))
            return refused(QCoreApplication::translate("FindRecords", "the stream is not a listing of files (a record of type “%1”)").arg(text(field.substr(0, 16))));
        Record r;
        r.type = field[0];
        // The order must match FindRecords::format. A stream that stops between two of these
        // fields is a clean end to Fields, but here it leaves a record incomplete and is refused.
        std::uint64_t* numbers[] = {&r.dev, &r.ino, &r.links, &r.blocks, &r.size};
        for (std::uint64_t* n : numbers) {
            got = in.next(field, maxNumberBytes);
            if (got != Fields::Got::field)
                return got == Fields::Got::end ? refused(QCoreApplication::translate("FindRecords", "the stream ends before the listing is complete")) : cut(got);
            const auto value = whole(field);
            if (!value)
                return refused(QCoreApplication::translate("FindRecords", "a record holds “%1” where a number belongs").arg(text(field.substr(0, 32))));
            *n = *value;
        }
        got = in.next(r.path, std::size_t(ExportReader::maxTokenBytes));
        if (got != Fields::Got::field)
            return got == Fields::Got::end ? refused(QCoreApplication::translate("FindRecords", "the stream ends before the listing is complete")) : cut(got);
        if (!builder.add(r))
            return refused(builder.error);
    }
    // Reached only through the closing record, so a listing cut short never becomes a tree.
    std::shared_ptr<FSTree> tree = builder.finish();
    if (!tree)
        return refused(builder.error);
    return {ExportReader::Imported{tree, std::nullopt, UnreadableFolders::fromTree(tree->root())}, {}};
}
