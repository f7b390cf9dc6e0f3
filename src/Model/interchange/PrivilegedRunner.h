#pragma once
// Running orbisight-scan with root's rights, the desktop's way: polkit's pkexec asks for the
// password through the session's agent and runs the program installed with the package, by its
// absolute path, with a fixed list of arguments. The program itself refuses anything but
// reading and streaming when run so. A service, so that tests put a stand-in in its place.

#include "Model/interchange/StreamChild.h"
#include "Model/walk/ScanRules.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How far the reader with root's rights has walked. Its export comes only once the walk is
// over, so while it walks it reports on standard error, one record a line after
// StreamChild::recordMark: "walked ITEMS BYTES FOLDER".
struct WalkReport {
    std::int64_t items = 0;
    std::int64_t bytes = 0;
    QString current;   // the folder being read

    std::string record() const;
    static std::optional<WalkReport> parse(std::string_view record);
};

// The latest report, written by the thread that reads standard error and read by the window.
class WalkReports {
public:
    void take(WalkReport report)
    {
        std::lock_guard guard(lock_);
        last_ = std::move(report);
    }
    std::optional<WalkReport> last() const
    {
        std::lock_guard guard(lock_);
        return last_;
    }

private:
    mutable std::mutex lock_;
    std::optional<WalkReport> last_;
};

class PrivilegedRunner {
public:
    virtual ~PrivilegedRunner() = default;

    struct Prepared {
        std::optional<StreamChild::Command> command;
        QString missing;   // why there is none: what is not installed, and how to install it
    };
    // The command that runs `argv` (its program an absolute path) as root.
    virtual Prepared prepare(const std::vector<std::string>& argv) const = 0;
    // The orbisight-scan it runs, by its absolute path.
    virtual std::string scanner() const = 0;

    // What the runner's exit status and last words say when the program never ran.
    struct Refusal {
        enum class Kind { cancelled, notAllowed, noAgent };
        Kind kind;
        QString text;   // the notice
    };
    virtual std::optional<Refusal> refusal(int exitStatus, const QString& errorText) const = 0;

    // The arguments that scan `path` by `rules` and stream it as an export, the program first.
    std::vector<std::string> scanArguments(const std::string& path, const ScanRules& rules) const;
};

class Pkexec : public PrivilegedRunner {
public:
    // Never looked up on PATH: whoever could put another pkexec or scanner first would get
    // the user's password asked for it.
    static constexpr const char* installedPkexec = "/usr/bin/pkexec";
    // orbisight-scan where the package installs it, fixed when this program was built.
    static std::string installedScanner();

    explicit Pkexec(std::string pkexec = installedPkexec, std::string scanner = installedScanner());
    Prepared prepare(const std::vector<std::string>& argv) const override;
    std::string scanner() const override { return scanner_; }
    std::optional<Refusal> refusal(int exitStatus, const QString& errorText) const override;

private:
    std::string pkexec_, scanner_;
};
