/*
 * Passes mount changes and application activation on to registered handlers from the event loop.
 * One notifier on the open mount table serves the whole list of mount handlers, while an
 * activation handler gets a connection of its own.
 */
#include "Platform/SystemEvents.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

LinuxSystemEvents::LinuxSystemEvents(QObject* parent) : QObject(parent)
{
    mountInfo_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // Without the table there is no notifier: mount handlers can still be registered but are not
    // called.
    if (mountInfo_ < 0)
        return;
    notifier_ = new QSocketNotifier(qintptr(mountInfo_), QSocketNotifier::Exception, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Reading the table to its end re-arms the notification.
        char buffer[4096];
        ::lseek(mountInfo_, 0, SEEK_SET);
        while (::read(mountInfo_, buffer, sizeof buffer) > 0) {}
        for (const auto& handler : mountHandlers_)
            handler();
    });
}

LinuxSystemEvents::~LinuxSystemEvents()
{
    // The notifier has to go before its descriptor is closed; as a child of this object it would
    // otherwise outlive the close.
    delete notifier_;
    if (mountInfo_ >= 0)
        ::close(mountInfo_);
}

void LinuxSystemEvents::onMountsChanged(std::function<void()> handler)
{
    mountHandlers_.push_back(std::move(handler));
}

void LinuxSystemEvents::onBecameActive(std::function<void()> handler)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [handler = std::move(handler)](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive)
                handler();
        });
}
