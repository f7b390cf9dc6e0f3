#pragma once
// A scan of a folder on this machine as administrator: orbisight-scan run with root's rights
// through the privileged runner (polkit's pkexec), its export read from the pipe as a server's
// stream is, and the finished tree handed to the window as a scan walked here: listed, saved
// in the user's own store, compared with the previous scan of its path, marked as made as
// administrator (its rules say so, and a rescan asks for them again). Its items are on this
// machine, so they can be collected; those the user could not remove themselves are refused
// by the collector. A cancelled or refused password, or pkexec or polkit's agent missing, is a
// notice. Confined to the main thread.

#include "Model/base/DesktopServices.h"
#include "Model/base/Observable.h"
#include "Model/interchange/PrivilegedRunner.h"
#include "Model/interchange/ScanFileOpening.h"
#include "Model/interchange/StreamScan.h"
#include "Model/session/ScanWalk.h"
#include "Model/walk/Volumes.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AdminScan : public Observable {
    Q_OBJECT
public:
    using VolumeAt = std::function<std::optional<VolumeInfo>(const QString&)>;

    AdminScan(Scheduler& scheduler, ScanFileHost& host, std::shared_ptr<const PrivilegedRunner> runner, VolumeAt volumeAt,
              QObject* parent = nullptr);
    ~AdminScan() override;

    // Scans `native` (the bytes of the absolute folder `path`) by `rules` as administrator;
    // false, with a notice, when it cannot start.
    bool start(const QString& path, const std::string& native, ScanRules rules);
    void stop();

    // From the start until the finished tree is handed to the window: while it is readied
    // for the store no other scan may start, as this one would then cover it.
    bool running() const { return scan_ != nullptr || handing_; }
    const QString& path() const { return path_; }
    StreamCounters::Poll progress() const;
    // The running scan as the disks screen draws a walk's: the items and bytes the reader has
    // walked and the folder it reads, as it reports them (against the used space of a
    // volume), or else what its stream has brought so far.
    ActiveScan activeScan() const;
    // What its row says it is: "“name” as administrator".
    QString title() const;
    // The notice of the last scan that failed or was refused; empty after one that finished.
    const QString& problem() const { return problem_; }

    // What the window writes under a scan made so, and in its row.
    // Written in the user's language each time it is shown, so it is a text, not a stored word.
    static inline const struct Mark {
        operator QString() const { return QCoreApplication::translate("AdminScan", "scanned as administrator"); }
    } mark{};

Q_SIGNALS:
    void runningChanged();
    void progressChanged();

private:
    void finished(StreamScan::Outcome outcome);
    void end(const QString& problem);

    Scheduler& scheduler_;
    ScanFileHost& host_;
    const std::shared_ptr<const PrivilegedRunner> runner_;
    const VolumeAt volumeAt_;
    std::shared_ptr<StreamScan> scan_;
    bool handing_ = false;   // the finished tree is being encoded, then held
    std::shared_ptr<Cancellable> ticks_;
    QString path_, problem_;
    std::optional<VolumeInfo> volume_;
    std::shared_ptr<WalkReports> walked_ = std::make_shared<WalkReports>();
    ScanRules rules_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
