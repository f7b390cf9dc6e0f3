#include "App/StartTiming.h"

#include "Model/session/AppModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

// Milliseconds since the kernel started this process (its start time is in clock ticks
// since boot), so that loading the libraries counts too.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double started = fields[19].toDouble() / double(::sysconf(_SC_CLK_TCK));
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started) * 1000;
}

} // namespace

void StartTiming::watchIfAsked(AppModel& model)
{
    const char* asked = std::getenv("ORBISIGHT_TIMING");
    if (asked && *asked)
        QCoreApplication::instance()->installEventFilter(new StartTiming(model));
}

// Owned by the model: the filter goes with it.
StartTiming::StartTiming(AppModel& model) : QObject(&model), model_(model) {}

bool StartTiming::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Told once the paint in question is done: at the next turn of the event loop.
        if (!firstFrame_) {
            firstFrame_ = true;
            QTimer::singleShot(0, this, [this] { painted("first-frame"); });
        }
        if (!mapFrame_ && model_.current() && model_.screen() == Screen::map && watched->inherits("SunburstView")) {
            mapFrame_ = true;
            QTimer::singleShot(0, this, [this] { painted("map-frame"); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void StartTiming::painted(const char* what)
{
    std::fprintf(stderr, "%s %.0f\n", what, sinceProcessStart());
    std::fflush(stderr);
}
