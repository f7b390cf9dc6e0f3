#include "Model/interchange/ExportWriter.h"

#include "Model/interchange/ExportExtents.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A stream's buffer goes to the spill file once it holds this much.
constexpr std::size_t spillAt = 64 * 1024;

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void appendNumber(std::string& out, std::uint64_t n)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void appendNumber(std::string& out, std::int64_t n) { appendNumber(out, std::uint64_t(std::max<std::int64_t>(n, 0))); }

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Copies as much of a spilled range as the kernel will copy by itself (not into a pipe, nor
// on every file system); the caller reads and writes the rest.
std::int64_t copyInKernel(int from, std::int64_t offset, std::int64_t length, int to)
{
    std::int64_t done = 0;
    while (done < length) {
        loff_t at = offset + done;
        const ssize_t n = ::copy_file_range(from, &at, to, nullptr, std::size_t(length - done), 0);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

int openSpillFile(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // File systems without unnamed temporary files: a named one, unlinked at once.
    std::string name = folder + "/.orbisight-export-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

} // namespace

// One stream's text: pieces spilled to the file and the branches joined into it, in order,
// then what is still buffered.
class ExportWriter::Chunk final : public WalkSink::Stream {
public:
    struct Piece {
        std::int64_t offset = 0;
        std::int64_t length = 0;
        std::unique_ptr<Chunk> branch;   // set for a joined branch instead of a spilled range
    };
    // Where the folder being listed began, to drop it when its listing fails.
    struct Mark {
        std::size_t pieces = 0;
        std::size_t buffered = 0;
        bool root = false;
    };

    Chunk() = default;
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    // Branches may nest as deep as the folders: they are freed one by one, not recursively.
    ~Chunk() override
    {
        std::vector<std::unique_ptr<Chunk>> left;
        const auto take = [&left](Chunk& c) {
            for (Piece& p : c.pieces)
                if (p.branch)
                    left.push_back(std::move(p.branch));
        };
        take(*this);
        while (!left.empty()) {
            std::unique_ptr<Chunk> c = std::move(left.back());
            left.pop_back();
            take(*c);
        }
    }

    std::string buffer;
    std::vector<Piece> pieces;
    Mark mark;
};

void ExportWriter::spillBuffer(Chunk& c)
{
    if (c.buffer.empty())
        return;
    const std::int64_t at = spill(c.buffer);
    c.pieces.push_back({at, std::int64_t(c.buffer.size()), nullptr});
    c.buffer.clear();
}

void ExportWriter::spillWhenFull(Chunk& c)
{
    if (c.buffer.size() >= spillAt)
        spillBuffer(c);
}

ExportWriter::ExportWriter(const std::string& spillFolder)
    : spillFd_(openSpillFile(spillFolder)), top_(std::make_unique<Chunk>())
{
    if (spillFd_ < 0)
        failed(QCoreApplication::translate("ExportWriter", "cannot make a temporary file in %1: %2")
                   .arg(QFile::decodeName(QByteArray::fromStdString(spillFolder)), errnoText(errno)));
}

ExportWriter::~ExportWriter()
{
    if (spillFd_ >= 0)
        ::close(spillFd_);
}

std::optional<QString> ExportWriter::error() const
{
    std::lock_guard guard(lock_);
    return error_;
}

void ExportWriter::failed(const QString& why)
{
    std::lock_guard guard(lock_);
    if (!error_)
        error_ = why;
}

std::int64_t ExportWriter::spill(std::string_view bytes)
{
    std::int64_t at = 0;
    {
        std::lock_guard guard(lock_);
        if (error_)
            return -1;
        at = spillEnd_;
        spillEnd_ += std::int64_t(bytes.size());
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(spillFd_, bytes.data() + done, bytes.size() - done, off_t(at + std::int64_t(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed(QCoreApplication::translate("ExportWriter", "cannot write the temporary file: %1").arg(errnoText(n < 0 ? errno : ENOSPC)));
            return -1;
        }
        done += std::size_t(n);
    }
    return at;
}

void ExportWriter::appendName(std::string& out, std::string_view name)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;   // bytes from 0x80 up as they are: "\u00ff" would read back as two bytes
        }
    }
    out += '"';
}

WalkSink::Stream& ExportWriter::top() { return *top_; }

std::unique_ptr<WalkSink::Stream> ExportWriter::fork() { return std::make_unique<Chunk>(); }

void ExportWriter::join(Stream& into, std::unique_ptr<Stream> branch)
{
    auto& parent = static_cast<Chunk&>(into);
    std::unique_ptr<Chunk> child(static_cast<Chunk*>(branch.release()));
    spillBuffer(parent);
    // A branch's last bytes go to the file too, so that thousands of finished branches
    // hold no buffers.
    spillBuffer(*child);
    child->buffer.shrink_to_fit();
    parent.pieces.push_back({0, 0, std::move(child)});
}

void ExportWriter::folderInfo(Chunk& c, const Entry& folder, Readable readable)
{
    // Written before any branch forks, so later walkers only ever read it.
    const bool root = !rootWritten_;
    if (root)
        rootWritten_ = true;
    c.mark = {c.pieces.size(), c.buffer.size(), root};
    std::string& out = c.buffer;
    out += root ? "[{\"name\":" : ",\n[{\"name\":";
    appendName(out, folder.name);
    out += ",\"asize\":";
    appendNumber(out, folder.apparent);
    out += ",\"dsize\":";
    appendNumber(out, folder.allocated);
    out += ",\"ino\":";
    appendNumber(out, folder.ino);
    if (root)
        rootDev_ = folder.dev;
    if (root || folder.dev != rootDev_) {
        out += ",\"dev\":";
        appendNumber(out, folder.dev);
    }
    if (readable == Readable::no)
        out += ",\"read_error\":true";
    out += '}';
}

void ExportWriter::folderBegin(Stream& s, const Entry& folder)
{
    folderInfo(static_cast<Chunk&>(s), folder, Readable::yes);
}

void ExportWriter::folderFailed(Stream& s, const Entry& folder)
{
    auto& c = static_cast<Chunk&>(s);
    const Chunk::Mark m = c.mark;
    if (c.pieces.size() > m.pieces) {
        // The folder's start was spilled since: keep only what came before it.
        c.pieces.resize(m.pieces + 1);
        c.pieces.back().length = std::int64_t(m.buffered);
        if (m.buffered == 0)
            c.pieces.pop_back();
        c.buffer.clear();
    } else {
        c.buffer.resize(m.buffered);
    }
    if (m.root)
        rootWritten_ = false;
    folderInfo(c, folder, Readable::no);
}

void ExportWriter::folderUnreadable(Stream& s, const Entry& folder)
{
    auto& c = static_cast<Chunk&>(s);
    folderInfo(c, folder, Readable::no);
    folderEnd(c);
}

void ExportWriter::folderEnd(Stream& s)
{
    auto& c = static_cast<Chunk&>(s);
    c.buffer += ']';
    spillWhenFull(c);
}

void ExportWriter::item(Stream& s, const Entry& entry)
{
    auto& c = static_cast<Chunk&>(s);
    std::string& out = c.buffer;
    out += ",\n{\"name\":";
    appendName(out, entry.name);
    out += ",\"asize\":";
    appendNumber(out, entry.apparent);
    out += ",\"dsize\":";
    appendNumber(out, entry.allocated);
    // Every item names its inode, so that a reader on this machine can tell it is still the
    // item scanned; its device only where it is not the root's (a file mounted over another).
    out += ",\"ino\":";
    appendNumber(out, entry.ino);
    if (entry.dev != rootDev_) {
        out += ",\"dev\":";
        appendNumber(out, entry.dev);
    }
    // Only files are counted once per inode, as the walk counts them.
    if (entry.type == Type::file && entry.links > 1) {
        out += ",\"hlnkc\":true,\"nlink\":";
        appendNumber(out, entry.links);
    }
    if (entry.type == Type::other)
        out += ",\"notreg\":true";
    out += '}';
    spillWhenFull(c);
}

void ExportWriter::excluded(Stream& s, std::string_view name, Excluded why)
{
    auto& c = static_cast<Chunk&>(s);
    c.buffer += ",\n{\"name\":";
    appendName(c.buffer, name);
    c.buffer += why == Excluded::otherDevice ? ",\"excluded\":\"otherfs\"}"
              : why == Excluded::kernelFiles ? ",\"excluded\":\"kernfs\"}"
                                             : ",\"excluded\":\"pattern\"}";
    spillWhenFull(c);
}

bool ExportWriter::copyOut(const Chunk& top, int fd)
{
    static thread_local std::vector<char> buffer(1 << 20);
    // The chunks being written, each with its next piece: branches nest as deep as the
    // folders, so they are followed with a stack of our own.
    std::vector<std::pair<const Chunk*, std::size_t>> open{{&top, 0}};
    while (!open.empty()) {
        auto& [c, next] = open.back();
        if (next == c->pieces.size()) {
            if (!writeAll(fd, c->buffer.data(), c->buffer.size()))
                return false;
            open.pop_back();
            continue;
        }
        const Chunk::Piece& p = c->pieces[next++];
        if (p.branch) {
            open.emplace_back(p.branch.get(), 0);
            continue;
        }
        std::int64_t done = copyInKernel(spillFd_, p.offset, p.length, fd);
        for (; done < p.length;) {
            const std::size_t want = std::size_t(std::min<std::int64_t>(p.length - done, std::int64_t(buffer.size())));
            const ssize_t n = ::pread(spillFd_, buffer.data(), want, off_t(p.offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || !writeAll(fd, buffer.data(), std::size_t(n)))
                return false;
            done += n;
        }
    }
    return true;
}

std::optional<QString> ExportWriter::writeTo(int fd, const Meta& meta)
{
    if (auto e = error())
        return e;
    std::string head = "[1,2,{\"progname\":\"orbisight\",\"progver\":";
    appendName(head, meta.progver);
    head += ",\"timestamp\":";
    appendNumber(head, meta.timestamp);
    if (!meta.extents.empty()) {
        head += ",\"";
        head += ExportExtents::key;
        head += "\":";
        head += meta.extents;
    }
    head += "},\n";
    if (!writeAll(fd, head.data(), head.size()) || !copyOut(*top_, fd) || !writeAll(fd, "]\n", 2))
        return QCoreApplication::translate("ExportWriter", "cannot write the export: %1").arg(errnoText(errno ? errno : EIO));
    return std::nullopt;
}

std::optional<QString> exportTargetProblem(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? std::nullopt
                               : std::optional(QCoreApplication::translate("ExportWriter", "cannot examine %1: %2")
                                                   .arg(QFile::decodeName(QByteArray::fromStdString(path)), errnoText(errno)));
    if (S_ISREG(st.st_mode))
        return std::nullopt;
    const char* what = S_ISLNK(st.st_mode) ? QT_TRANSLATE_NOOP("ExportWriter", "a symbolic link") : S_ISDIR(st.st_mode) ? QT_TRANSLATE_NOOP("ExportWriter", "a folder")
                     : S_ISFIFO(st.st_mode) ? QT_TRANSLATE_NOOP("ExportWriter", "a pipe") : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QT_TRANSLATE_NOOP("ExportWriter", "a device")
                                                                                           : QT_TRANSLATE_NOOP("ExportWriter", "a socket");
    return QCoreApplication::translate("ExportWriter", "it is %1, and only a regular file is replaced").arg(QCoreApplication::translate("ExportWriter", what));
}

std::optional<QString> writeAtomically(const std::string& path, const std::function<std::optional<QString>(int)>& write)
{
    if (auto problem = exportTargetProblem(path))
        return problem;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return QCoreApplication::translate("ExportWriter", "cannot create a file beside %1: %2")
            .arg(QFile::decodeName(QByteArray::fromStdString(path)), errnoText(errno));
    // mkostemp makes it private; an export is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::optional<QString> failure = write(fd);
    if (!failure && ::fsync(fd) != 0)
        failure = QCoreApplication::translate("ExportWriter", "cannot write the export: %1").arg(errnoText(errno));
    if (::close(fd) != 0 && !failure)
        failure = QCoreApplication::translate("ExportWriter", "cannot write the export: %1").arg(errnoText(errno));
    // Checked again: what took the name during the write is not replaced either.
    if (!failure)
        failure = exportTargetProblem(path);
    if (!failure && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = QCoreApplication::translate("ExportWriter", "cannot write %1: %2").arg(QFile::decodeName(QByteArray::fromStdString(path)), errnoText(errno));
    if (failure)
        ::unlink(temporary.c_str());
    return failure;
}
