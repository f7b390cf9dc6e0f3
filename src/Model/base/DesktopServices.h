// The room "base": the desktop services (Scheduler, Desktop, Preferences, SystemEvents,
// StoreWatch) and Observable, at the bottom of the model so that every room may use them
// and none has to reach up for them. It uses nothing else of the model.

#pragma once
// The desktop services every part of the model may ask for: the main thread's clock and
// queue, the desktop, the settings, the system's notices and the store folder's watch. The
// model declares them; src/Platform implements them for Linux and tests pass fakes.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using Instant = std::chrono::steady_clock::time_point;

inline double secondsBetween(Instant from, Instant to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A deferred task that can be called off before it runs; cancelling one that already ran
// is harmless.
class Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() = 0;
};

// The main thread's clock and queue: delayed, repeating and posted tasks all run there.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual Instant now() const = 0;
    virtual std::shared_ptr<Cancellable> after(double seconds, std::function<void()> task) = 0;
    virtual std::shared_ptr<Cancellable> every(double seconds, std::function<void()> task) = 0;
    // Safe from any thread: runs `task` on the main thread, in the order posted.
    virtual void post(std::function<void()> task) = 0;
    // Runs `work` on a background thread.
    virtual void background(std::function<void()> work) = 0;
};

// Acting on items through the desktop. Paths are the file system's own bytes.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Shows the item in a file manager. The file manager may answer later, so `failed` runs
    // on the main thread, now or then, when nothing could show it.
    virtual void reveal(const std::string& path, std::function<void()> failed) = 0;
    // Opens the item with the application set for it; false when none could be started.
    virtual bool open(const std::string& path) = 0;
    virtual void copyText(const QString& text) = 0;
    // The folder the user picked, or nothing when they cancelled.
    virtual std::optional<QString> chooseFolder() = 0;
    // The scan file or export the user picked to open, as the file system's bytes; nothing
    // when they cancelled.
    virtual std::optional<std::string> chooseFile() = 0;
};

// The user's persistent settings: "reopenPath" and the rules new scans take.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<QString> string(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// Notifications the model listens to for as long as it lives.
class SystemEvents {
public:
    virtual ~SystemEvents() = default;
    virtual void onMountsChanged(std::function<void()> handler) = 0;
    virtual void onBecameActive(std::function<void()> handler) = 0;
};

// Tells when the saved scans' folder changes: a save or a removal by this window, another
// window or orbisight-scan --save. Changes close together may arrive as one; the handler
// runs on the main thread.
class StoreWatch {
public:
    virtual ~StoreWatch() = default;
    virtual void onChanged(std::function<void()> handler) = 0;
};
