#include "Platform/QtScheduler.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

class TimerTask : public Cancellable {
public:
    explicit TimerTask(QTimer* timer) : timer_(timer) {}
    void cancel() override
    {
        if (timer_) {
            timer_->stop();
            timer_->deleteLater();
        }
        timer_.clear();
    }

private:
    QPointer<QTimer> timer_;
};

} // namespace

QtScheduler::QtScheduler()
{
    // A walk or a check stuck in the kernel keeps its thread for good; the rest must not
    // queue behind it, so the pool is far wider than the work that runs at once.
    pool_.setMaxThreadCount(64);
}

QtScheduler::~QtScheduler()
{
    pool_.waitForDone();
}

Instant QtScheduler::now() const
{
    return std::chrono::steady_clock::now();
}

std::shared_ptr<Cancellable> QtScheduler::timer(double seconds, bool repeat, std::function<void()> task)
{
    auto* t = new QTimer(&context_);
    t->setTimerType(Qt::PreciseTimer);
    t->setSingleShot(!repeat);
    t->setInterval(int(std::lround(seconds * 1000)));
    QObject::connect(t, &QTimer::timeout, t, [t, repeat, task = std::move(task)] {
        if (!repeat)
            t->deleteLater();
        task();
    });
    t->start();
    return std::make_shared<TimerTask>(t);
}

std::shared_ptr<Cancellable> QtScheduler::after(double seconds, std::function<void()> task)
{
    return timer(seconds, false, std::move(task));
}

std::shared_ptr<Cancellable> QtScheduler::every(double seconds, std::function<void()> task)
{
    return timer(seconds, true, std::move(task));
}

void QtScheduler::post(std::function<void()> task)
{
    // Through the application object, which outlives any scheduler, since background
    // work may still report after the window has gone.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

void QtScheduler::background(std::function<void()> work)
{
    pool_.start(std::move(work));
}

bool QtScheduler::waitForBackground(int msecs)
{
    return pool_.waitForDone(msecs);
}
