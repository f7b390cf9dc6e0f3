#pragma once
// Measuring how long the main thread goes without running its loop: the test of a mount that
// hangs and the benchmark of a save and a deletion both watch it so.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// The longest wait between two ticks of a 5 ms timer on the main thread, or since the last
// tick when that is longer.
class GapMeter {
public:
    GapMeter()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, sinceTick_.nsecsElapsed());
            sinceTick_.restart();
        });
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(5);
        sinceTick_.start();
    }
    void reset()
    {
        longest_ = 0;
        sinceTick_.restart();
    }
    double longestMs() const { return double(std::max(longest_, sinceTick_.nsecsElapsed())) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

// Runs the main loop until `done` holds, for `limitMs` at most; false when it never did.
inline bool spinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}
