/*
 * Runs one privileged scan at a time on a background thread and brings its result back to the main
 * thread. `start` prepares the command and launches it, a timer asks views to poll progress, and
 * `finished` turns the outcome into a notice or a titled tree, which is encoded and then held by
 * the host. `scan_` and `handing_` together cover that whole stretch, so the order in which they
 * change matters.
 */
#include "Model/session/AdminScan.h"
#include "Model/session/StreamedResult.h"

#include "Model/store/ScanStore.h"
#include "Model/tree/Format.h"
#include "Model/walk/ScanResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

AdminScan::AdminScan(Scheduler& scheduler, ScanFileHost& host, std::shared_ptr<const PrivilegedRunner> runner,
                     VolumeAt volumeAt, QObject* parent)
    : Observable(parent), scheduler_(scheduler), host_(host), runner_(std::move(runner)), volumeAt_(std::move(volumeAt))
{
}

AdminScan::~AdminScan()
{
    *alive_ = false;
    // With `alive_` already false, an outcome still on its way is dropped. The background task
    // shares ownership of the scan, so `run` can finish after this object is gone.
    if (scan_)
        scan_->cancel();
}

bool AdminScan::start(const QString& path, const std::string& native, ScanRules rules)
{
    if (scan_)
        return false;
    rules.asAdministrator = true;
    const PrivilegedRunner::Prepared prepared = runner_->prepare(runner_->scanArguments(native, rules));
    if (!prepared.command) {
        end(prepared.missing);
        return false;
    }
    path_ = path;
    volume_ = volumeAt_ ? volumeAt_(path) : std::nullopt;
    rules_ = rules;
    problem_.clear();
    walked_ = std::make_shared<WalkReports>();
    StreamChild::Command command = *prepared.command;
    // Called on the thread that reads standard error, so it holds the shared reports and not
    // `this`. Each scan has its own, and late records cannot mix into the next one's figures.
    command.onRecord = [walked = walked_](std::string_view record) {
        if (auto report = WalkReport::parse(record))
            walked->take(std::move(*report));
    };
    scan_ = std::make_shared<StreamScan>(std::move(command), ExportStream::Format::exportJson, rules, native);
    const std::shared_ptr<StreamScan> scan = scan_;
    Scheduler& scheduler = scheduler_;
    QPointer<AdminScan> self(this);
    scheduler.background([scan, self, &scheduler, alive = alive_] {
        StreamScan::Outcome outcome = scan->run();
        scheduler.post([self, alive, outcome = std::move(outcome)]() mutable {
            if (*alive && self)
                self->finished(std::move(outcome));
        });
    });
    ticks_ = scheduler_.every(0.1, [this] { Q_EMIT progressChanged(); });
    Q_EMIT runningChanged();
    host_.flash(QCoreApplication::translate("AdminScan", "Scanning “%1” as administrator…").arg(Fmt::folderName(path)), 4);
    return true;
}

void AdminScan::stop()
{
    // Only asks: `scan_` stays set, and `running()` true, until `finished` receives the cancelled
    // outcome.
    if (scan_)
        scan_->cancel();
}

StreamCounters::Poll AdminScan::progress() const
{
    return scan_ ? scan_->counters().poll() : StreamCounters::Poll{};
}

ActiveScan AdminScan::activeScan() const
{
    ActiveScan scan;
    scan.path = path_;
    scan.title = title();
    // While it walks, the reader reports what a walk here counts, so the bar fills against a
    // volume's used space; a reader that does not report is shown by what its stream brought.
    if (const auto walked = running() ? walked_->last() : std::nullopt) {
        // The last report outlives `scan_`, so these figures stay up while the finished tree is
        // encoded.
        scan.volume = volume_;
        scan.items = walked->items;
        scan.bytes = walked->bytes;
        scan.current = walked->current;
        return scan;
    }
    const StreamCounters::Poll p = progress();
    scan.items = p.items;
    scan.bytes = p.bytes;
    scan.current = p.current;
    return scan;
}

QString AdminScan::title() const
{
    return QCoreApplication::translate("AdminScan", "“%1” as administrator").arg(Fmt::folderName(path_));
}

void AdminScan::end(const QString& problem)
{
    problem_ = problem;
    if (!problem.isEmpty())
        host_.flash(problem, 7);
}

void AdminScan::finished(StreamScan::Outcome outcome)
{
    if (ticks_)
        ticks_->cancel();
    ticks_.reset();
    // Set before `scan_` is dropped, so `running()` does not fall to false between the import and
    // the handing over. After a cancel or a failure it is false when the signal goes out.
    handing_ = !outcome.cancelled && outcome.imported;
    scan_.reset();
    Q_EMIT runningChanged();
    if (outcome.cancelled)
        return end({});
    if (!outcome.imported) {
        // The password asked and not given is the user's answer, not a fault.
        if (const auto refused = runner_->refusal(outcome.exitStatus, outcome.error))
            return end(refused->text);
        return end(QCoreApplication::translate("AdminScan", "“%1” could not be scanned as administrator: %2").arg(Fmt::folderName(path_), outcome.error));
    }
    end({});
    const std::shared_ptr<FSTree> tree = outcome.imported->tree;
    const std::optional<VolumeInfo> volume = volumeAt_ ? volumeAt_(path_) : std::nullopt;
    const QString title = scanTitle(path_, volume);
    tree->setTitle(tree->root(), title);
    // Used space is total less free: 500 GB with 200 GB free passes 300 GB. This precedes the
    // result, which reads the root's size when built.
    if (HiddenSpace::isVolumeScan(path_, volume) && HiddenSpace::measuresUsedSpace(rules_))
        HiddenSpace::add(*tree, volume->total - volume->free);
    const UnreadableFolders& unreadable = outcome.imported->unreadableFolders;
    auto result = std::make_shared<ScanResult>(tree, path_, volume, unreadable.total(), tree->root()->size(), title,
                                               QDateTime::currentDateTimeUtc(), unreadable, rules_);
    StreamedResult::encode(scheduler_, this, alive_, result, [this, result](ScanStore::Encoded encoded) {
        // Cleared before `hold`, so the host already sees `running()` as false while it takes the
        // tree.
        handing_ = false;
        host_.hold(result, std::move(encoded));
        Q_EMIT runningChanged();
    });
}
