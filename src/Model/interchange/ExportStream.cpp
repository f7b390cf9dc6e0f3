/*
 * Runs a parser on the calling thread while a second thread, in pump, copies the incoming
 * descriptor into a socket pair the parser reads from. An announced stream has its three fields
 * taken off first, on the calling thread, and whatever was read past them is the first thing pump
 * sends. JSON bytes also pass through JsonProgress, which feeds the counters and has no say in the
 * result. Cancelling writes a byte that is never read back, so each later wait sees it too and the
 * object stays cancelled.
 */
#include "Model/interchange/ExportStream.h"

#include "Model/interchange/FindRecords.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Follows a JSON export's bytes just enough to count its entries and name the folder being
// read; the parser proper decides what the bytes mean.
class JsonProgress {
public:
    explicit JsonProgress(StreamCounters& counters) : counters_(counters) {}

    // The state lives in members between calls, so a buffer may end anywhere, even inside a string
    // or between a backslash and the character it escapes.
    void take(const char* data, std::size_t size)
    {
        std::int64_t objects = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (inString_) {
                // The escaped character is kept as it stands, so \" gives a quote but \n gives the
                // letter n. That is enough for a progress display. Text past 1024 bytes is
                // dropped, so a huge string costs no memory here.
                if (escaped_)
                    escaped_ = false, text_.size() < 1024 ? void(text_ += c) : void();
                else if (c == '\\')
                    escaped_ = true;
                else if (c == '"')
                    inString_ = false, stringEnded();
                else if (text_.size() < 1024)
                    text_ += c;
                continue;
            }
            switch (c) {
            case '"': inString_ = true; text_.clear(); break;
            // In "name":"usr" the first string ends up in last_, the colon makes it key_, and the
            // second string is then seen as the value of "name".
            case ':': key_ = last_; break;
            // Items are the objects inside the root's array; the one before it is the metadata.
            case '{': objects += names_.size() >= 2; break;
            // The object right after an opening bracket describes the folder itself. folderInfo_
            // marks it until its name or closing brace is met, so the name of a plain item never
            // replaces the folder's.
            case '[': names_.emplace_back(); folderInfo_ = true; break;
            case ']': if (!names_.empty()) names_.pop_back(); break;
            case '}': folderInfo_ = false; break;
            // A string value clears key_ when it ends, but a number does not; without this, the
            // key of a number would still be set when the next string ends.
            case ',': key_.clear(); break;
            default: break;
            }
        }
        // Told once per buffer rather than once per object.
        if (objects)
            counters_.items(objects);
    }

private:
    void stringEnded()
    {
        // The path is rebuilt from all open folders each time, and the depth limit bounds that
        // work. The outermost array has no name and is skipped: "", "/srv", "data" gives
        // "/srv/data". A root of "/" gives "/data", since no second slash is added.
        if (key_ == "name" && folderInfo_ && !names_.empty() && names_.size() < 4096) {
            names_.back() = text_;
            std::string path;
            for (const std::string& n : names_)
                if (!n.empty())
                    (path.empty() || path.ends_with('/') ? path : path += '/') += n;
            counters_.folder(path);
            folderInfo_ = false;
        }
        last_ = std::move(text_);
        text_.clear();
        key_.clear();
    }

    StreamCounters& counters_;
    bool inString_ = false, escaped_ = false, folderInfo_ = false;
    std::string text_, last_, key_;
    std::vector<std::string> names_;   // of the open folders, outermost first
};

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // send works on sockets only, so `fd` must be an end of the socket pair. It may take part
        // of the data, hence the loop.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Bytes that are not valid UTF-8 are lost here, so the result is for showing; paths are compared
// as raw bytes.
QString decoded(const std::string& bytes) { return QString::fromUtf8(bytes.data(), qsizetype(bytes.size())); }

const char* const programs[] = {"orbisight-scan", "ncdu", "gdu", "find"};

} // namespace

ExportStream::ExportStream(Format format, ScanRules rules, std::string root)
    : format_(format), rules_(std::move(rules)), root_(std::move(root))
{
    // Without the pipe a stream can still be read, because poll ignores a negative descriptor, but
    // cancel then only sets its flag and wakes nobody.
    if (::pipe2(cancelPipe_, O_CLOEXEC) != 0)
        cancelPipe_[0] = cancelPipe_[1] = -1;
    started_ = format != Format::announced;
}

ExportStream::~ExportStream()
{
    for (const int fd : cancelPipe_)
        if (fd >= 0)
            ::close(fd);
}

void ExportStream::cancel()
{
    // Set before the byte is written, so that the thread woken by it finds the flag already true.
    cancelled_ = true;
    if (cancelPipe_[1] >= 0) {
        const char c = 'x';
        [[maybe_unused]] const ssize_t n = ::write(cancelPipe_[1], &c, 1);
    }
}

namespace {

// Waits until `fd` has bytes (or its end); false when the cancel pipe is written or the
// parser, reading the other end of `parser`, has stopped.
bool readable(int fd, int cancelFd, int parser = -1)
{
    pollfd fds[3] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}, {parser, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(fds, parser >= 0 ? 3 : 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        // A cancel wins over waiting data. The parser never writes to its end, so any event on the
        // third descriptor means that end was shut. An error or hang-up on `fd` counts as
        // readable, and the read that follows reports it.
        return r > 0 && !(fds[1].revents & POLLIN) && !fds[2].revents;
    }
}

} // namespace

bool ExportStream::announcement(int fd, Announced& out, QString& error)
{
    std::string bytes;
    std::vector<std::string> fields;
    std::string pending;
    char buffer[4096];
    while (fields.size() < 3) {
        // A cancel returns with `error` left empty; read then fills in the cancelled flag.
        if (!readable(fd, cancelPipe_[0]))
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? QCoreApplication::translate("ExportStream", "cannot read the stream: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))
                          : QCoreApplication::translate("ExportStream", "the server sent nothing to read");
            return false;
        }
        counters_.received(n);
        bytes.append(buffer, std::size_t(n));
        std::size_t nul;
        // One read may hold several fields and the start of the export: from "ncdu", "/srv" and
        // "me", each ended by a NUL, then "[1,2", three fields are cut off and "[1,2" stays in
        // `bytes`.
        while (fields.size() < 3 && (nul = bytes.find('\0')) != std::string::npos) {
            fields.push_back(bytes.substr(0, nul));
            bytes.erase(0, nul + 1);
        }
        // The limit applies to the unfinished field, not to the three together, as finished ones
        // have been erased from `bytes`.
        if (fields.size() < 3 && bytes.size() > maxAnnouncedBytes) {
            error = QCoreApplication::translate("ExportStream", "the server's answer is not a scan");
            return false;
        }
    }
    const auto known = std::find_if(std::begin(programs), std::end(programs), [&](const char* p) { return fields[0] == p; });
    // The program must match a known name exactly and the root must be absolute; the user is taken
    // as sent.
    if (known == std::end(programs) || !fields[1].starts_with('/')) {
        error = QCoreApplication::translate("ExportStream", "the server's answer is not a scan");
        return false;
    }
    out = {QString::fromLatin1(*known), fields[1], decoded(fields[2])};
    pendingAnnounced_ = std::move(bytes);
    return true;
}

void ExportStream::pump(int from, int to, std::string pending)
{
    JsonProgress progress(counters_);
    // These bytes were counted as received by announcement, so here they go only to the parser and
    // to the progress.
    bool open = writeAll(to, pending.data(), pending.size());
    if (json_)
        progress.take(pending.data(), pending.size());
    std::vector<char> buffer(1 << 16);
    while (open && readable(from, cancelPipe_[0], to)) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        counters_.received(n);
        if (json_)
            progress.take(buffer.data(), std::size_t(n));
        open = writeAll(to, buffer.data(), std::size_t(n));
    }
    ::close(to);
}

ExportStream::Outcome ExportStream::read(int fd)
{
    Outcome outcome;
    counters_.began();
    bool findRecords = format_ == Format::findRecords;
    std::string root = root_;
    if (format_ == Format::announced) {
        Announced announced;
        if (!announcement(fd, announced, outcome.error)) {
            outcome.cancelled = cancelled_;
            return outcome;
        }
        findRecords = announced.program == QLatin1String("find");
        root = announced.root;
        outcome.announced = std::move(announced);
        started_.store(true, std::memory_order_release);
        counters_.began();
    }
    // Set before the thread starts, since pump reads it without a lock.
    json_ = !findRecords;
    int inner[2];   // a socket pair: a write to a parser that has stopped fails instead of raising SIGPIPE
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inner) != 0) {
        outcome.error = QCoreApplication::translate("ExportStream", "cannot read the stream: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return outcome;
    }
    std::thread pumping([this, fd, to = inner[1]] { pump(fd, to, std::move(pendingAnnounced_)); });
    ExportReader::Result result = findRecords ? FindRecords::read(inner[0], root, rules_, &counters_, sink_)
                                                : ExportReader::read(inner[0], QDateTime::currentDateTimeUtc(), sink_);
    // The parser may stop before the end (a fault): the pump must not wait on a full pipe.
    ::shutdown(inner[0], SHUT_RDWR);
    pumping.join();
    ::close(inner[0]);
    outcome.cancelled = cancelled_;
    // Tested before the parser's result: a cancel cuts the stream short, and the parser's
    // complaint about that would hide the real reason.
    if (outcome.cancelled)
        return outcome;
    if (!result.imported) {
        outcome.error = result.error;
        return outcome;
    }
    const std::string_view rootName = result.imported->tree->root()->rawName();
    // Only an announced JSON export is checked, since it names its own root, while find's records
    // are read with the root passed in.
    if (outcome.announced && !findRecords && rootName != root) {
        outcome.error = QCoreApplication::translate("ExportStream", "the export is of “%1”, not of the folder asked for").arg(decoded(std::string(rootName)));
        return outcome;
    }
    outcome.imported = std::move(result.imported);
    return outcome;
}
