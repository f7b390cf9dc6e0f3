#pragma once
// A program whose standard output is a stream the window reads: ssh on a server's scan, or a
// privileged reader on this machine. It runs in a process group of its own, so that Stop
// ends it and everything it started (the remote side ends with the connection); its
// standard input is /dev/null and what it says on standard error is kept, the last part of
// it, to tell why it failed.

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class StreamChild {
public:
    struct Command {
        std::vector<std::string> argv;       // argv[0] is looked up on PATH
        std::vector<std::string> extraEnv;   // "NAME=value", added to this process's environment
        // Without a controlling terminal, a program such as ssh cannot ask on one and asks
        // through its helper instead; with one, it asks in the terminal it was started from.
        bool detachTerminal = true;
        // Lines of standard error that start with recordMark are the program's reports of
        // how far it has come, not its words: each goes here (without the mark), on the
        // thread that reads standard error, and is kept out of errorText().
        std::function<void(std::string_view)> onRecord;
    };
    static constexpr char recordMark = '\x1e';

    // Starts `command`; null with `error` set when it could not start.
    static std::unique_ptr<StreamChild> start(const Command& command, QString& error);
    ~StreamChild();
    StreamChild(const StreamChild&) = delete;
    StreamChild& operator=(const StreamChild&) = delete;

    // The read end of its standard output; owned by this object.
    int output() const { return output_; }
    // Ends it and its process group: TERM, then KILL if it lingers. Safe from any thread.
    void stop();
    // Waits for it to end; its exit status, or 128 + the signal that ended it.
    int wait();
    // The last lines it wrote to standard error, control characters removed; complete once
    // `wait` has returned.
    QString errorText() const;

private:
    StreamChild() = default;
    void collectErrors(int fd, std::function<void(std::string_view)> onRecord);
    void keepErrors(std::string_view bytes);

    pid_t pid_ = -1;
    int output_ = -1;
    int status_ = -1;
    std::thread errorReader_;
    mutable std::mutex lock_;
    std::string errors_;   // the last bytes of standard error
    std::optional<std::chrono::steady_clock::time_point> stopAsked_;
};
