#pragma once
// A scan of a folder on a server, run from the window: the stream read in the background,
// its counters polled for the sheet, Stop, the stall notice (nothing for 30 s: Stop or Keep
// Waiting), and a finished scan handed to the window as a scan read from elsewhere (saved,
// listed with its host, opened); its items are on the server, so none is ever deleted here.
// The recent destinations are kept in the preferences. Confined to the main thread.

#include "Model/base/DesktopServices.h"
#include "Model/base/Observable.h"
#include "Model/interchange/RemoteCommand.h"
#include "Model/interchange/ScanFileOpening.h"
#include "Model/interchange/StreamScan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RemoteScan : public Observable {
    Q_OBJECT
public:
    enum class State { idle, connecting, reading, stalled, failed };
    static constexpr double stallSeconds = 30;
    static constexpr int recentCount = 8;

    // `mayStart`: whether the window lets a scan start now (one scan at a time, of any kind);
    // none given, only this one's own scan is waited for.
    RemoteScan(Scheduler& scheduler, Preferences& preferences, ScanFileHost& host, std::function<bool()> mayStart = {},
               QObject* parent = nullptr);
    ~RemoteScan() override;

    // Starts a scan of `path` on `destination` (as typed); false with `problem()` set when the
    // destination is not one, and false, changing nothing, while another scan runs. `askpass`: the program ssh runs to ask its questions.
    bool start(const QString& destination, const QString& path, const ScanRules& rules, const std::string& askpass);
    // Scans the folder of the server's scan `key` (ScanKey) again, asking through this program.
    bool rescan(const QString& key, const ScanRules& rules);
    void stop();
    // After a stall notice: the server is given another `stallSeconds`.
    void keepWaiting();
    // The silence is measured on the scheduler's clock, from the last tick that saw bytes
    // come: the notice follows the same clock as everything else the window shows.

    State state() const { return state_; }
    StreamCounters::Poll progress() const;
    // Which program the server runs, once it said ("read with ncdu").
    QString program() const { return program_; }
    QString problem() const { return problem_; }
    QString destination() const { return destination_; }
    // The folder asked for, as typed ("/" when none was).
    QString folder() const { return folder_; }
    // From the start until the finished tree is handed to the window: while it is readied
    // for the store no other scan may start, as this one would then cover it.
    bool running() const
    {
        return handing_ || state_ == State::connecting || state_ == State::reading || state_ == State::stalled;
    }
    QStringList recentDestinations() const;

Q_SIGNALS:
    void stateChanged();
    void progressChanged();

private:
    void tick();
    void finished(StreamScan::Outcome outcome);
    void setState(State s);
    void remember(const QString& destination);

    Scheduler& scheduler_;
    Preferences& preferences_;
    ScanFileHost& host_;
    const std::function<bool()> mayStart_;
    std::shared_ptr<StreamScan> scan_;
    std::shared_ptr<Cancellable> ticks_;
    State state_ = State::idle;
    bool handing_ = false;   // the finished tree is being encoded, then held
    QString program_, problem_, destination_, folder_;
    SshDestination target_;
    ScanRules rules_;
    double waitedUntil_ = stallSeconds;   // the silence, in seconds, at which the notice shows
    Instant lastNews_{};                   // when a tick last saw bytes come (or the stream start)
    std::int64_t lastBytes_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
