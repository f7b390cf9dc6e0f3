/*
 * Reads an export in ncdu's JSON format from a descriptor and builds a tree from it, telling an
 * optional sink of each entry on the way. `read` runs RapidJSON's event parser over the stream;
 * Handler takes the events, follows the document's parts with a phase, and keeps a stack of open
 * folders. An object's fields gather in one Info and are used when the object ends. A closing
 * folder is summed into its parent, and the closing root completes the tree, settles the links and
 * applies the extents record. The first event that returns false ends the parse, and `read` then
 * picks the reason to report.
 */
#include "Model/interchange/ExportReader.h"

#include "Model/interchange/ExportExtents.h"
#include "Model/interchange/ExportSource.h"
#include "Model/tree/FolderSum.h"

#include <QCoreApplication>
#include <QFile>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using namespace ExportReader;

// One JSON scalar, whatever its type.
struct Scalar {
    // `whole` and `text` are set only for the types of those names and are otherwise 0 and empty.
    // `text` points into the parser's memory and is good only during the event.
    enum class Type : std::uint8_t { null, boolean, whole, negative, other, text };
    Type type = Type::null;
    bool flag = false;
    std::uint64_t whole = 0;
    std::string_view text;
};

// The keys of an info object that matter; the rest are skipped.
enum class Key : std::uint8_t { other, name, asize, dsize, dev, ino, hlnkc, nlink, notreg, readError, excluded };

Key keyOf(std::string_view k)
{
    if (k == "name") return Key::name;
    if (k == "asize") return Key::asize;
    if (k == "dsize") return Key::dsize;
    if (k == "nlink") return Key::nlink;
    if (k == "notreg") return Key::notreg;
    if (k == "dev") return Key::dev;
    if (k == "ino") return Key::ino;
    if (k == "hlnkc") return Key::hlnkc;
    if (k == "read_error") return Key::readError;
    if (k == "excluded") return Key::excluded;
    return Key::other;
}

// One info object: a folder's own or an item's.
struct Info {
    // Reset at the start of each object, so a key that is absent leaves its default: size 0, no
    // device, no inode, not excluded.
    std::string name;
    bool named = false;
    std::int64_t dsize = 0;
    std::int64_t asize = 0, nlink = 0;   // only for a sink
    std::optional<std::uint64_t> dev, ino;
    bool hardLinked = false, readError = false, excluded = false, notRegular = false;
    WalkSink::Excluded why = WalkSink::Excluded::pattern;
};

// An open folder, from the start of its array to its end. `hasInfo` tells whether its own info
// object has been read, which must come before anything else in the array.
struct Dir {
    FolderSum sum;
    std::string name;
    std::unordered_set<std::string> names;   // of its entries so far: no two may share one
    std::uint64_t dev = 0;
    bool hasInfo = false;
    bool excluded = false;
    bool told = false;   // its start was given to the sink
};

// The root as a clean absolute path: "/x/" and "/a/./b" lose their extra slashes and dots;
// a relative root or one that climbs with ".." names no place for sure, so nothing.
std::optional<std::string> cleanRoot(std::string_view root)
{
    if (!root.starts_with('/'))
        return std::nullopt;
    std::string clean;
    // "/a/./b/" gives the parts "", "a", ".", "b" and "", of which "a" and "b" are kept, so the
    // result is "/a/b". For "/" no part is kept, and the result is "/" itself.
    while (!root.empty()) {
        const std::size_t slash = root.find('/');
        const std::string_view part = root.substr(0, slash);
        root.remove_prefix(slash == root.npos ? root.size() : slash + 1);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            (clean += '/') += part;
    }
    return clean.empty() ? std::string("/") : clean;
}

QString text(std::string_view bytes) { return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))); }

// An inode number is unique only within its device, so a linked file is known by both.
struct LinkKey {
    std::uint64_t dev, ino;
    bool operator==(const LinkKey&) const = default;
};
struct LinkHash {
    // The device is spread over all the bits before the two are joined. A plain XOR would give
    // device 1 with inode 2 and device 2 with inode 1 the same 3.
    std::size_t operator()(const LinkKey& k) const noexcept { return std::hash<std::uint64_t>()(k.dev * 0x9e3779b97f4a7c15ULL ^ k.ino); }
};

// No file system's names or paths come near this.
constexpr std::size_t maxNameBytes = 4096;

// Values nested inside unknown keys or the metadata deeper than this are not data.
constexpr int maxSkipDepth = 64;

// Follows the document event by event with an explicit stack of open folders.
class Handler {
public:
    // `stream_` is null just when `sink_` is, so the code that uses it tests `sink_` first.
    Handler(FdStream& in, WalkSink* sink) : in_(in), tree_(FSTree::make()), sink_(sink), stream_(sink ? &sink->top() : nullptr) {}

    const QString& error() const { return error_; }
    bool done() const { return phase_ == Phase::done; }
    std::shared_ptr<FSTree> tree() const { return tree_; }
    std::optional<std::int64_t> timestamp() const { return timestamp_; }

    bool Null() { return scalar({}); }
    bool Bool(bool b) { return scalar({Scalar::Type::boolean, b}); }
    bool Int(int i) { return Int64(i); }
    bool Uint(unsigned u) { return Uint64(u); }
    // Numbers of every width end up as either `negative` or `whole`, so the checks further on need
    // not know which event brought them.
    bool Int64(std::int64_t i) { return i < 0 ? scalar({Scalar::Type::negative}) : Uint64(std::uint64_t(i)); }
    bool Uint64(std::uint64_t u) { return scalar({Scalar::Type::whole, false, u}); }
    // RapidJSON also reports whole numbers too large for 64 bits as doubles, so these are refused
    // where a whole number is needed.
    bool Double(double) { return scalar({Scalar::Type::other}); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return scalar({Scalar::Type::other}); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return scalar({Scalar::Type::text, false, 0, {s, n}}); }

    bool Key(const char* s, rapidjson::SizeType n, bool)
    {
        in_.mark();
        // Keys inside a skipped value are passed over. In {"x":{"name":"b"}} the inner "name" must
        // not become the entry's name.
        if (skip_ == 0 && object_ != Object::none)
            key_ = keyOf({s, n});
        // Both flags are set anew for each key of the metadata, so they tell only of the value
        // that follows.
        if (skip_ == 0 && meta_) {
            metaKey_ = std::string_view(s, n) == "timestamp";
            extentsKey_ = std::string_view(s, n) == ExportExtents::key;
        }
        return true;
    }

    bool StartObject()
    {
        in_.mark();
        // The extents array is flat, so a nested value spoils the record. The value is then
        // skipped like others in the metadata, and the import goes on without the record.
        if (inExtents_)
            extents_.spoil();
        if (skip_ > 0 || meta_ || object_ != Object::none)
            return startSkip();
        switch (phase_) {
        case Phase::start: return fail(QT_TRANSLATE_NOOP("ExportReader", "it is not a JSON array"));
        case Phase::major:
        case Phase::minor: return fail(QT_TRANSLATE_NOOP("ExportReader", "the version is not a number"));
        case Phase::meta: meta_ = true; return true;
        case Phase::root: return fail(QT_TRANSLATE_NOOP("ExportReader", "the root is not a folder"));
        case Phase::afterRoot: return fail(QT_TRANSLATE_NOOP("ExportReader", "a second root follows the first"));
        default: break;
        }
        // The first object in a folder's array is the folder's own; those after it are its items.
        object_ = dirs_.back().hasInfo ? Object::item : Object::info;
        info_ = {};
        key_ = Key::other;
        return true;
    }

    bool EndObject(rapidjson::SizeType)
    {
        in_.mark();
        // Ends are matched from the inside out: a skipped value first, then the metadata, then an
        // entry.
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        if (meta_) {
            meta_ = false;
            phase_ = Phase::root;
            return true;
        }
        // Cleared first, so that the next event is taken as part of the folder and not as a field.
        const Object o = object_;
        object_ = Object::none;
        return o == Object::info ? endInfo() : endItem();
    }

    bool StartArray()
    {
        in_.mark();
        // Only an array that is itself the key's value is the record. One nested in it comes here
        // with `inExtents_` set and spoils it.
        if (meta_ && skip_ == 0 && extentsKey_ && !inExtents_) {
            inExtents_ = true;
            return true;
        }
        if (inExtents_)
            extents_.spoil();
        if (skip_ > 0 || meta_ || object_ != Object::none)
            return startSkip();
        switch (phase_) {
        case Phase::start: phase_ = Phase::major; return true;
        case Phase::major:
        case Phase::minor: return fail(QT_TRANSLATE_NOOP("ExportReader", "the version is not a number"));
        case Phase::meta: return fail(QT_TRANSLATE_NOOP("ExportReader", "the metadata is not an object"));
        case Phase::afterRoot: return fail(QT_TRANSLATE_NOOP("ExportReader", "a second root follows the first"));
        default: break;
        }
        // Without this a subfolder could open before its parent has a name or a device, which the
        // subfolder's info may need.
        if (phase_ == Phase::folders && !dirs_.back().hasInfo)
            return fail(QT_TRANSLATE_NOOP("ExportReader", "a folder does not start with its info object"));
        if (int(dirs_.size()) >= maxDepth)
            return fail(QCoreApplication::translate("ExportReader", "folders are nested deeper than %1 levels").arg(maxDepth));
        phase_ = Phase::folders;
        dirs_.emplace_back();
        // The folder counts as one item from here, and its own size follows in `endInfo`. A folder
        // with two files comes to 1 + 0 + 1 + 1 = 3 items.
        return grow(0, 1);
    }

    bool EndArray(rapidjson::SizeType)
    {
        in_.mark();
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        if (inExtents_) {
            inExtents_ = false;
            extentsKey_ = false;
            // The metadata comes before the root, so the record is checked, and can say which
            // inodes it names, before the first entry is read.
            extents_.close();
            return true;
        }
        // This closes the outermost array, the only one still open once the root has ended.
        if (phase_ == Phase::afterRoot) {
            phase_ = Phase::done;
            return true;
        }
        if (phase_ != Phase::folders)
            return fail(QT_TRANSLATE_NOOP("ExportReader", "the export ends before its root folder"));
        return endDir();
    }

private:
    enum class Phase : std::uint8_t { start, major, minor, meta, root, folders, afterRoot, done };
    enum class Object : std::uint8_t { none, info, item };

    bool fail(const QString& why)
    {
        // The false returned is passed up to the parser, which stops there, so the message is not
        // replaced by that of a later event.
        error_ = why;
        return false;
    }
    bool fail(const char* why) { return fail(QCoreApplication::translate("ExportReader", why)); }

    bool startSkip()
    {
        // Counts how deep the skipped value goes; each end takes one off, and at 0 the events
        // count again.
        if (++skip_ > maxSkipDepth)
            return fail(QCoreApplication::translate("ExportReader", "values are nested deeper than %1 levels").arg(maxSkipDepth));
        return true;
    }

    bool scalar(const Scalar& v)
    {
        in_.mark();
        // The tests go from the innermost state to the outermost. The extents come before the
        // metadata, since `meta_` is set for both.
        if (skip_ > 0)
            return true;
        if (inExtents_) {
            // Anything but a whole number costs only the record, not the import.
            if (v.type == Scalar::Type::whole)
                extents_.add(v.whole);
            else
                extents_.spoil();
            return true;
        }
        if (meta_) {
            // A timestamp that is not a whole number, or too large, is passed over, and the tree
            // then has no date.
            if (metaKey_ && v.type == Scalar::Type::whole && v.whole <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
                timestamp_ = std::int64_t(v.whole);
            return true;
        }
        if (object_ != Object::none)
            return field(v);
        switch (phase_) {
        case Phase::start: return fail(QT_TRANSLATE_NOOP("ExportReader", "it is not a JSON array"));
        case Phase::major:
            if (v.type != Scalar::Type::whole)
                return fail(QT_TRANSLATE_NOOP("ExportReader", "the major version is not a number"));
            // The major version must be 1, while the minor may be any whole number.
            if (v.whole != 1)
                return fail(QCoreApplication::translate("ExportReader", "major version %1 is not one this program reads (1)").arg(v.whole));
            phase_ = Phase::minor;
            return true;
        case Phase::minor:
            if (v.type != Scalar::Type::whole)
                return fail(QT_TRANSLATE_NOOP("ExportReader", "the minor version is not a number"));
            phase_ = Phase::meta;
            return true;
        case Phase::meta: return fail(QT_TRANSLATE_NOOP("ExportReader", "the metadata is not an object"));
        case Phase::root: return fail(QT_TRANSLATE_NOOP("ExportReader", "the root is not a folder"));
        case Phase::afterRoot: return fail(QT_TRANSLATE_NOOP("ExportReader", "a second root follows the first"));
        default: return fail(QT_TRANSLATE_NOOP("ExportReader", "a folder holds a value that is neither an item nor a folder"));
        }
    }

    std::optional<std::uint64_t> number(const Scalar& v, const char* what)
    {
        // Sets the error itself. A caller that gets nothing back has only to return false.
        if (v.type == Scalar::Type::negative)
            fail(QCoreApplication::translate("ExportReader", "%1 is negative").arg(QCoreApplication::translate("ExportReader", what)));
        else if (v.type != Scalar::Type::whole)
            fail(QCoreApplication::translate("ExportReader", "%1 is not a whole number").arg(QCoreApplication::translate("ExportReader", what)));
        else
            return v.whole;
        return std::nullopt;
    }

    bool field(const Scalar& v)
    {
        switch (key_) {
        case Key::name:
            if (v.type != Scalar::Type::text)
                return fail(QT_TRANSLATE_NOOP("ExportReader", "a name is not a string"));
            // Copied, because the name is needed after this event, when the object ends.
            info_.name.assign(v.text);
            info_.named = true;
            return true;
        case Key::dsize: {
            const auto n = number(v, QT_TRANSLATE_NOOP("ExportReader", "a size"));
            // A size on disk goes into the totals, so one that does not fit is refused. The
            // apparent size below goes only to the sink and is cut to the largest value instead.
            if (n && *n > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
                return fail(QT_TRANSLATE_NOOP("ExportReader", "a size is larger than 8 EiB"));
            info_.dsize = std::int64_t(n.value_or(0));
            return n.has_value();
        }
        case Key::asize: {
            const auto n = number(v, QT_TRANSLATE_NOOP("ExportReader", "a size"));
            info_.asize = std::int64_t(std::min(n.value_or(0), std::uint64_t(std::numeric_limits<std::int64_t>::max())));
            return n.has_value();
        }
        case Key::nlink:
            // A value that is no count gives 0, which `linkCount` raises to 2. The cap keeps the
            // cast in range, and `linkCount` brings it down further to what 32 bits hold.
            info_.nlink = v.type == Scalar::Type::whole ? std::int64_t(std::min(v.whole, std::uint64_t(1) << 32)) : 0;
            return true;
        case Key::notreg: info_.notRegular = v.type == Scalar::Type::boolean && v.flag; return true;
        case Key::dev: info_.dev = number(v, QT_TRANSLATE_NOOP("ExportReader", "a device number")); return info_.dev.has_value();
        case Key::ino: info_.ino = number(v, QT_TRANSLATE_NOOP("ExportReader", "an inode number")); return info_.ino.has_value();
        case Key::hlnkc: info_.hardLinked = v.type == Scalar::Type::boolean && v.flag; return true;
        case Key::readError: info_.readError = v.type == Scalar::Type::boolean && v.flag; return true;
        case Key::excluded:
            // Everything but null and false means left out, even a number or a reason not known
            // here; the reason is then given as `pattern`.
            info_.excluded = !(v.type == Scalar::Type::null || (v.type == Scalar::Type::boolean && !v.flag));
            info_.why = v.text == "otherfs" ? WalkSink::Excluded::otherDevice
                      : v.text == "kernfs"  ? WalkSink::Excluded::kernelFiles
                                            : WalkSink::Excluded::pattern;
            return true;
        case Key::other: return true;
        }
        return true;
    }

    // Why `name` cannot be an entry's name, if it cannot.
    const char* badName(const Info& info, bool root) const
    {
        // `named` tells a missing name from an empty one, which would look the same in the string.
        const std::string_view n = info.name;
        if (!info.named)
            return QT_TRANSLATE_NOOP("ExportReader", "an entry has no name");
        if (n.empty())
            return QT_TRANSLATE_NOOP("ExportReader", "an entry's name is empty");
        if (n.find('\0') != n.npos)
            return QT_TRANSLATE_NOOP("ExportReader", "a name holds a NUL character");
        if (n.size() > maxNameBytes)
            return QT_TRANSLATE_NOOP("ExportReader", "a name is longer than 4096 bytes");
        // The root's name is a whole path, so it may hold slashes; `cleanRoot` deals with its
        // dots.
        if (root)
            return nullptr;
        // A name is one step of a path. With a slash or dots in it the entry's path would lead
        // somewhere other than its place in the tree.
        if (n.find('/') != n.npos)
            return QT_TRANSLATE_NOOP("ExportReader", "a name holds a \"/\"");
        if (n == "." || n == "..")
            return QT_TRANSLATE_NOOP("ExportReader", "an entry is named \".\" or \"..\"");
        return nullptr;
    }

    // Counts `bytes` and `items` more into the tree's total: every folder's total is part of
    // the root's, so a root that fits means every folder fits.
    bool grow(std::int64_t bytes, std::int64_t items)
    {
        // The total may be wrong after an overflow, which does no harm as the reading ends here.
        // The items must also fit in 32 bits.
        if (__builtin_add_overflow(total_, bytes, &total_) || __builtin_add_overflow(items_, items, &items_)
            || items_ > std::numeric_limits<std::int32_t>::max())
            return fail(QT_TRANSLATE_NOOP("ExportReader", "the sizes or item counts add up to more than they can hold"));
        return true;
    }

    // The inode of the entry being read, as a walk keeps it: only on the root's device, which
    // is the tree's, so that what is deleted is checked to be the very item exported; 0
    // (unknown) without one or elsewhere.
    std::uint64_t identified(std::uint64_t dev) const
    {
        // With a root on device 5, inode 42 on device 5 is kept as 42, and the same number on
        // device 6 gives 0. When the root names no device, every entry gets 0.
        return info_.ino && tree_->device() && dev == *tree_->device() ? *info_.ino : 0;
    }

    // Counts `name` among the entries of the innermost open folder, refusing a second one.
    bool named(Dir& folder, const std::string& name)
    {
        // Names are compared byte by byte, before any decoding.
        if (!folder.names.insert(name).second)
            return fail(QCoreApplication::translate("ExportReader", "a folder holds two entries named “%1”").arg(text(name)));
        return true;
    }

    bool endInfo()
    {
        Dir& d = dirs_.back();
        const bool root = dirs_.size() == 1;
        if (const char* bad = badName(info_, root))
            return fail(bad);
        if (root) {
            const auto clean = cleanRoot(info_.name);
            if (!clean)
                return fail(QCoreApplication::translate("ExportReader", "its root “%1” is not an absolute path without “..”").arg(text(info_.name)));
            info_.name = *clean;
        } else if (!named(dirs_[dirs_.size() - 2], info_.name)) {
            // This folder is already on top of the stack, so the parent that must not hold the
            // name twice is the one below it.
            return false;
        }
        // No item is added here, as the start of the array counted the folder.
        if (!grow(info_.dsize, 0))
            return false;
        d.hasInfo = true;
        d.name = std::move(info_.name);
        // An entry without a device is on that of its parent folder, and a root without one counts
        // as on device 0.
        d.dev = info_.dev.value_or(dirs_.size() > 1 ? dirs_[dirs_.size() - 2].dev : 0);
        // Must come before `identified`, which compares with the tree's device; otherwise the root
        // would lose its own inode.
        if (root && info_.dev)
            tree_->setDevice(*info_.dev);
        d.sum.inode = identified(d.dev);
        d.sum.size = info_.dsize;
        d.sum.unreadable = info_.readError;
        d.excluded = info_.excluded;
        if (sink_)
            tellFolder(d);
        return true;
    }

    // What the sink is told of a folder: its start (as unreadable when it was), or that it
    // was left out; nothing inside a folder left out.
    void tellFolder(Dir& d)
    {
        // The name comes from `d`, since it has been moved out of `info_`; the other figures are
        // still there.
        const WalkSink::Entry entry{d.name, info_.asize, info_.dsize, d.dev, info_.ino.value_or(0), 1, WalkSink::Type::folder};
        // `hidden_` is still that of the folders above, so the left out folder is itself reported,
        // and what lies in it is not.
        if (hidden_ == 0 && d.excluded)
            sink_->excluded(*stream_, d.name, info_.why);
        else if (hidden_ == 0) {
            sink_->folderBegin(*stream_, entry);
            if (info_.readError)
                sink_->folderFailed(*stream_, entry);
            // `endDir` ends only the folders marked here, so each start told to the sink gets one
            // end.
            d.told = true;
        }
        hidden_ += d.excluded;
    }

    bool endItem()
    {
        if (const char* bad = badName(info_, false))
            return fail(bad);
        // Comes before the test for excluded items, so their names count as taken too.
        if (!named(dirs_.back(), info_.name))
            return false;
        if (sink_ && hidden_ == 0)
            tellItem();
        if (info_.excluded)
            return true;   // not walked by the exporter, as a scan leaves out other disks
        Dir& d = dirs_.back();
        // An item marked as linked but without an inode cannot be matched with its other names and
        // is counted as a plain file.
        if (info_.hardLinked && info_.ino) {
            // Carried by the name whose path sorts first, as a walk does; counted once.
            const std::uint64_t dev = info_.dev.value_or(d.dev);
            // Two names of a file of 4096 bytes add 4096 bytes and 2 items to the totals.
            const bool first = links_.insert({dev, *info_.ino}).second;
            std::string path;
            // Starts at 1 to leave out the root: "f" in the folders "a" and "b" below the root
            // gives "a/b/f".
            for (std::size_t i = 1; i < dirs_.size(); ++i)
                path.append(dirs_[i].name).push_back('/');
            path += info_.name;
            // Its names on the volume, as the record of shared blocks keeps them: without them
            // deleting every name here could not tell whether the file's blocks come free.
            d.sum.addLink(*tree_, linkNames_, info_.name, path, dev, *info_.ino, info_.dsize, false, linkCount());
            return grow(first ? info_.dsize : 0, 1);
        }
        if (!grow(info_.dsize, 1))
            return false;
        // A small file may get no node of its own. Whether the list of children grew tells which
        // case it is.
        const std::size_t kept = d.sum.children.size();
        d.sum.addFile(*tree_, info_.name, info_.dsize);
        const std::uint64_t ino = identified(info_.dev.value_or(d.dev));
        FSNode* node = d.sum.children.size() > kept ? d.sum.children.back() : nullptr;
        if (node)
            node->setInode(ino);
        // Linked files have returned above: the extents record finds those through the owners.
        // Inode 0 stands for unknown and must not match.
        if (ino != 0 && !info_.notRegular && extents_.names(ino)) {
            // A small one is found through its folder's slot, as a small name of a linked file is.
            if (!node && !d.sum.slot)
                d.sum.slot = linkNames_.newSlot();
            // Either the node or the slot is given, never both.
            extents_.place(ino, node, node ? nullptr : d.sum.slot, info_.dsize);
        }
        return true;
    }

    // A linked file's names on the volume: at least two, as the export marks it linked.
    std::int32_t linkCount() const { return std::int32_t(std::clamp<std::int64_t>(info_.nlink, 2, INT32_MAX)); }

    void tellItem()
    {
        if (info_.excluded) {
            sink_->excluded(*stream_, info_.name, info_.why);
            return;
        }
        // The same test as in `endItem`, so the sink hears of several links just for the files the
        // tree treats as linked.
        const std::int64_t links = info_.hardLinked && info_.ino ? linkCount() : 1;
        const WalkSink::Type type = info_.notRegular ? WalkSink::Type::other : WalkSink::Type::file;
        sink_->item(*stream_, {info_.name, info_.asize, info_.dsize, info_.dev.value_or(dirs_.back().dev), info_.ino.value_or(0), links, type});
    }

    bool endDir()
    {
        // An empty array comes here without a name or size, so there is no folder to add.
        if (!dirs_.back().hasInfo)
            return fail(QT_TRANSLATE_NOOP("ExportReader", "a folder has no info object"));
        if (sink_ && dirs_.back().told)
            sink_->folderEnd(*stream_);
        // Undoes what `tellFolder` added, so that entries after a left out folder are told again.
        hidden_ -= dirs_.back().excluded;
        // Taken off the stack first, so that `back()` below is the parent.
        Dir d = std::move(dirs_.back());
        dirs_.pop_back();
        d.names = {};
        d.sum.sortChildren();
        if (dirs_.empty()) {
            // The order matters: `apply` works on the finished tree and looks up linked files
            // where the links' record has placed them, so `settle` comes before it. A root marked
            // as excluded still becomes the tree.
            tree_->setRoot(d.sum.node(*tree_, d.name));
            linkNames_.settle(*tree_, {});
            extents_.apply(*tree_);
            phase_ = Phase::afterRoot;
            return true;
        }
        if (!d.excluded) {
            dirs_.back().sum.addFolder(*tree_, d.name, d.sum);   // grow() counted it already
            return true;
        }
        // A left out folder is not added to its parent, so its size and items leave the totals as
        // well.
        total_ -= d.sum.size;
        items_ -= d.sum.itemCount;
        return true;
    }

    FdStream& in_;
    std::shared_ptr<FSTree> tree_;
    // Moves only forward, from `start` to `done`, and stays at `folders` while any folder is open.
    Phase phase_ = Phase::start;
    // The root is first and the innermost open folder last.
    std::vector<Dir> dirs_;
    Object object_ = Object::none;
    ::Key key_ = ::Key::other;
    Info info_;
    bool meta_ = false;
    bool metaKey_ = false;
    bool extentsKey_ = false, inExtents_ = false;
    ExportExtents::Record extents_;   // what the exporting walk knew of shared extents
    // Above 0, events only move this depth, apart from the marks made on the stream.
    int skip_ = 0;
    std::optional<std::int64_t> timestamp_;
    std::int64_t total_ = 0;   // the root's size and item count so far
    std::int64_t items_ = 0;
    // The linked files whose size is already in `total_`.
    std::unordered_set<LinkKey, LinkHash> links_;
    SeenFiles linkNames_;
    QString error_;
    WalkSink* sink_;
    WalkSink::Stream* stream_;
    int hidden_ = 0;   // open folders left out by the exporter
};

} // namespace

ExportReader::Result ExportReader::read(int fd, const QDateTime& now, WalkSink* sink)
{
    FdStream in(fd);
    Handler handler(in, sink);
    rapidjson::Reader reader;
    // The iterative mode keeps the parser's nesting off the call stack, so deep input meets the
    // limits of Handler instead of overflowing it.
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseIterativeFlag>(in, handler);
    const auto at = QCoreApplication::translate("ExportReader", " (at byte %1)", "after a fault, where the export holds it").arg(qulonglong(parsed.Offset()));
    // Faults of the stream are reported first: a stream cut short also makes the parser or Handler
    // fail, and their message would hide the cause.
    if (in.readError())
        return {std::nullopt, QCoreApplication::translate("ExportReader", "cannot read it: %1").arg(QString::fromLocal8Bit(std::strerror(in.readError())))};
    if (!in.unpackError().isEmpty())
        return {std::nullopt, in.unpackError()};
    if (in.tooLong())
        return {std::nullopt, QCoreApplication::translate("ExportReader", "a name or value is longer than %1 bytes").arg(maxTokenBytes) + at};
    // Comes before the parser's own errors, which after a refusal say only that the parse was
    // stopped.
    if (!handler.error().isEmpty())
        return {std::nullopt, handler.error() + at};
    if (parsed.IsError() && parsed.Code() == rapidjson::kParseErrorDocumentRootNotSingular)
        return {std::nullopt, QCoreApplication::translate("ExportReader", "something follows the end of the export") + at};
    if (parsed.IsError() && parsed.Code() == rapidjson::kParseErrorDocumentEmpty)
        return {std::nullopt, QCoreApplication::translate("ExportReader", "the file is empty")};
    if (parsed.IsError())
        return {std::nullopt, QCoreApplication::translate("ExportReader", "it is not valid JSON: %1").arg(QString::fromUtf8(rapidjson::GetParseError_En(parsed.Code()))) + at};
    // A tree is handed out only when the outermost array has closed, so the root used below is
    // set.
    if (!handler.done())
        return {std::nullopt, QCoreApplication::translate("ExportReader", "the export ends before its root folder")};
    Imported imported{handler.tree(), std::nullopt, UnreadableFolders::fromTree(handler.tree()->root())};
    // An export without a usable timestamp is accepted and has no date.
    if (const auto t = handler.timestamp()) {
        imported.date = QDateTime::fromSecsSinceEpoch(*t, Qt::UTC);
        if (*imported.date < earliestDate)
            return {std::nullopt, QCoreApplication::translate("ExportReader", "it is dated %1, before 1990: its date is wrong").arg(imported.date->toString(Qt::ISODate))};
        // A day ahead is allowed: at noon on the 1st, a date up to noon on the 2nd passes.
        if (*imported.date > now.addDays(1))
            return {std::nullopt, QCoreApplication::translate("ExportReader", "it is dated %1, in the future: its date is wrong").arg(imported.date->toString(Qt::ISODate))};
    }
    return {std::move(imported), {}};
}
