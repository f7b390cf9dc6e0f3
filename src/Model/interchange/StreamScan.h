#pragma once
// One scan read from a program's stream: the program started, its stream read into a tree,
// the program ended. Stop ends the program (ssh, and with it the server's side) and the
// reading; a stream that fails is refused with the program's own words when it said why
// (ssh's "Host key verification failed.", "Permission denied (publickey)", a shell's "can't
// cd"). `run` blocks and belongs on a background thread; the rest may be called from any.

#include "Model/interchange/ExportStream.h"
#include "Model/interchange/StreamChild.h"

#include <QString>

#include <memory>
#include <mutex>

class StreamScan {
public:
    StreamScan(StreamChild::Command command, ExportStream::Format format, ScanRules rules = {}, std::string root = {});

    struct Outcome {
        std::optional<ExportReader::Imported> imported;
        std::optional<ExportStream::Announced> announced;
        QString error;
        bool cancelled = false;
        int exitStatus = -1;
    };
    // Every entry is told to `sink` too (ExportStream::setSink); before `run`.
    void setSink(WalkSink* sink) { stream_.setSink(sink); }
    Outcome run();
    void cancel();
    const StreamCounters& counters() const { return stream_.counters(); }
    bool started() const { return stream_.started(); }
    // The program has sent nothing for `seconds` since it started streaming.
    bool stalled(double seconds) const { return started() && counters().poll().idleSeconds >= seconds; }

private:
    const StreamChild::Command command_;
    ExportStream stream_;
    std::mutex lock_;
    StreamChild* child_ = nullptr;   // while `run` runs
    bool cancelled_ = false;
};
