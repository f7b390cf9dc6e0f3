#pragma once

#include "Model/walk/WalkSink.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Writes a walk in the JSON export format that ncdu and gdu read (`[1,2,{meta},[root…]]`):
// every file and folder its own entry with its inode (and its device where it is not the
// root's), hard links marked, unreadable folders marked, mount points left out as such. A walk runs branches in parallel, so each branch
// writes its own stream; a stream keeps at most a small buffer in memory and spills the
// rest to one shared temporary file, and the streams are put together in folder order
// only once the walk is over. Memory stays small however many entries there are.
class ExportWriter final : public WalkSink {
public:
    struct Meta {
        std::string progver;
        std::int64_t timestamp = 0;   // seconds since the epoch
        std::string extents;          // what the walk knows of shared extents (ExportExtents), or nothing
    };

    // The temporary file goes into `spillFolder`.
    explicit ExportWriter(const std::string& spillFolder);
    ~ExportWriter() override;
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    // What went wrong while spilling, if anything: then nothing should be written.
    std::optional<QString> error() const;
    // Writes the whole export to `fd` once the walk is done; the reason when that fails.
    std::optional<QString> writeTo(int fd, const Meta& meta);

    // Writes `name` as a JSON string that gives back the same bytes: bytes that are not
    // UTF-8 are written as they are, control characters escaped.
    static void appendName(std::string& out, std::string_view name);

    Stream& top() override;
    std::unique_ptr<Stream> fork() override;
    void join(Stream& into, std::unique_ptr<Stream> branch) override;
    void folderBegin(Stream& s, const Entry& folder) override;
    void folderFailed(Stream& s, const Entry& folder) override;
    void folderUnreadable(Stream& s, const Entry& folder) override;
    void folderEnd(Stream& s) override;
    void item(Stream& s, const Entry& entry) override;
    void excluded(Stream& s, std::string_view name, Excluded why) override;

    class Chunk;

private:
    enum class Readable : std::uint8_t { yes, no };
    void folderInfo(Chunk& c, const Entry& folder, Readable readable);
    // Appends `bytes` to the spill file; its offset, or -1 after a failure.
    std::int64_t spill(std::string_view bytes);
    void spillBuffer(Chunk& c);
    void spillWhenFull(Chunk& c);
    void failed(const QString& why);
    bool copyOut(const Chunk& c, int fd);

    int spillFd_ = -1;
    mutable std::mutex lock_;       // guards spillEnd_ and error_
    std::int64_t spillEnd_ = 0;
    std::optional<QString> error_;
    std::unique_ptr<Chunk> top_;
    bool rootWritten_ = false;      // the root names its device; other entries only another one
    std::uint64_t rootDev_ = 0;     // set with the root, before any branch forks
};

// Why `path` may not be written: it exists and is not a regular file (a device, a pipe, a
// folder or a symbolic link is never replaced); nothing when it is free or a regular file.
std::optional<QString> exportTargetProblem(const std::string& path);

// Writes a file in place of `path` only once it is complete: into a temporary file beside
// it, then renamed over it; never over anything but a regular file. `write` gets the descriptor and says why it failed, if it did;
// then nothing is left behind.
std::optional<QString> writeAtomically(const std::string& path, const std::function<std::optional<QString>(int)>& write);
