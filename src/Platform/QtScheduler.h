#pragma once

#include "Model/base/DesktopServices.h"

#include <QObject>
#include <QThreadPool>

// The model's clock and queues on the Qt event loop: delayed and repeating tasks are
// QTimers, posted tasks are queued calls, background work goes to the scheduler's own
// thread pool.
class QtScheduler : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    Instant now() const override;
    std::shared_ptr<Cancellable> after(double seconds, std::function<void()> task) override;
    std::shared_ptr<Cancellable> every(double seconds, std::function<void()> task) override;
    void post(std::function<void()> task) override;
    void background(std::function<void()> work) override;

    // Waits at most `msecs` for the background work to end; false when some is still
    // running (a walk stuck in the kernel on a mount that hangs never ends).
    bool waitForBackground(int msecs);

private:
    std::shared_ptr<Cancellable> timer(double seconds, bool repeat, std::function<void()> task);
    QObject context_;   // owns the timers; lives on the main thread
    QThreadPool pool_;  // the destructor waits for it: its work may still post
};
