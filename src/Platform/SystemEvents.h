#pragma once

#include "Model/base/DesktopServices.h"

#include <QObject>

#include <vector>

class QSocketNotifier;

// Mount changes from /proc/self/mountinfo (the kernel marks it exceptional on every change;
// changes close together arrive as one) and the application becoming active.
class LinuxSystemEvents : public QObject, public SystemEvents {
    Q_OBJECT
public:
    explicit LinuxSystemEvents(QObject* parent = nullptr);
    ~LinuxSystemEvents() override;

    void onMountsChanged(std::function<void()> handler) override;
    void onBecameActive(std::function<void()> handler) override;

private:
    int mountInfo_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::function<void()>> mountHandlers_;
};
