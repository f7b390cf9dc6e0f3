#pragma once
// Builds a tree from the stream a program writes as it scans elsewhere: ssh running a scan on
// a server, or a privileged reader on this machine. The stream is an export in the JSON
// format (orbisight-scan --export, ncdu -o, gdu -o) or find's records (FindRecords); when it
// comes from a server's probing shell, it starts with what that shell announced: the program
// it runs, the folder's real path and the user (three NUL-ended fields).
//
// The bytes are taken on a thread of their own, counted as they come (items, bytes, the
// folder being read, how long since the last byte) and handed to the parser through a pipe,
// so a stream that stops is seen while the parser waits. Whatever is cut short, garbled or
// nested too deep is refused whole: there is a tree only when the stream was complete.

#include "Model/interchange/ExportReader.h"
#include "Model/interchange/StreamCounters.h"
#include "Model/walk/ScanRules.h"

#include <QString>

#include <atomic>
#include <optional>
#include <string>

class ExportStream {
public:
    enum class Format { exportJson, findRecords, announced };

    // What the server's shell announces before the stream; the program is one of these.
    struct Announced {
        QString program;     // "orbisight-scan", "ncdu", "gdu" or "find"
        std::string root;    // the folder's real path on the server, as its bytes
        QString user;        // who the server says we are there
    };
    static constexpr std::size_t maxAnnouncedBytes = 65536;

    struct Outcome {
        std::optional<ExportReader::Imported> imported;   // only when the stream was complete
        std::optional<Announced> announced;
        QString error;            // why there is no tree
        bool cancelled = false;
    };

    // `root`: for find's records not announced, the path find was given.
    explicit ExportStream(Format format, ScanRules rules = {}, std::string root = {});
    ExportStream(const ExportStream&) = delete;
    ExportStream& operator=(const ExportStream&) = delete;
    ~ExportStream();

    // Every entry of the stream is told to `sink` too, as a walk tells it (an export being
    // written); what it was told counts only when the outcome has a tree. Before `read`.
    void setSink(WalkSink* sink) { sink_ = sink; }
    // Reads `fd` (not taken) to its end; blocks, on a background thread.
    Outcome read(int fd);
    // From any thread: `read` stops taking bytes and returns, cancelled.
    void cancel();
    const StreamCounters& counters() const { return counters_; }
    // Whether the announcement has come (or none is expected): until then the connection is
    // still being made and a silence is not a stall.
    bool started() const { return started_.load(std::memory_order_acquire); }

private:
    // Reads the three announced fields; false on an end, an error or a cancel.
    bool announcement(int fd, Announced& out, QString& error);
    void pump(int from, int to, std::string pending);

    const Format format_;
    const ScanRules rules_;
    const std::string root_;
    StreamCounters counters_;
    int cancelPipe_[2] = {-1, -1};
    std::atomic<bool> cancelled_ = false;
    std::atomic<bool> started_ = false;
    bool json_ = false;
    WalkSink* sink_ = nullptr;
    std::string pendingAnnounced_;   // bytes read past the announcement, for the parser
};
