#pragma once
// For measuring the start from outside (bench/start-time.sh): with ORBISIGHT_TIMING set,
// "first-frame <ms>" is written to standard error once the window's first frame is painted
// and "map-frame <ms>" once the chart has painted a scan, both counted from the process's
// start. Off by default.

#include <QObject>

class AppModel;

class StartTiming : public QObject {
public:
    // Watches the application's paints when ORBISIGHT_TIMING is set, while `model` lives;
    // nothing otherwise.
    static void watchIfAsked(AppModel& model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StartTiming(AppModel& model);
    void painted(const char* what);

    const AppModel& model_;
    bool firstFrame_ = false;
    bool mapFrame_ = false;
};
