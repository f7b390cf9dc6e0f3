/*
 * Runs one server scan at a time. A background task reads the stream to its end and posts the
 * outcome to finished on the main thread, while a repeating tick polls the shared counters and
 * moves the state between connecting, reading and stalled. A set scan_ means a stream is being
 * read: start refuses then, and stop merely cancels, leaving finished to clear it. A completed
 * tree is encoded before the host holds it.
 */
#include "Model/session/RemoteScan.h"
#include "Model/session/StreamedResult.h"

#include "Model/interchange/ServerScan.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/ScanResult.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>

namespace {

const QString recentKey = QStringLiteral("recentServers");

} // namespace

RemoteScan::RemoteScan(Scheduler& scheduler, Preferences& preferences, ScanFileHost& host, std::function<bool()> mayStart,
                       QObject* parent)
    : Observable(parent), scheduler_(scheduler), preferences_(preferences), host_(host), mayStart_(std::move(mayStart))
{
}

// alive_ is shared with the posted callbacks, so an outcome arriving after this sees false and is
// dropped.
RemoteScan::~RemoteScan()
{
    *alive_ = false;
    if (scan_)
        scan_->cancel();   // the background reader ends with ssh and drops its hold on the scan
}

QStringList RemoteScan::recentDestinations() const
{
    // Splitting an empty preference would otherwise yield one empty destination.
    return preferences_.string(recentKey).value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void RemoteScan::remember(const QString& destination)
{
    QStringList recent = recentDestinations();
    // Removing before prepending moves a known destination to the front: a, b, c becomes c, a, b
    // when c is used again.
    recent.removeAll(destination);
    recent.prepend(destination);
    preferences_.setString(recentKey, recent.mid(0, recentCount).join(QLatin1Char('\n')));
}

bool RemoteScan::start(const QString& destination, const QString& path, const ScanRules& rules, const std::string& askpass)
{
    if (scan_ || (mayStart_ && !mayStart_()))
        return false;
    QString error;
    const auto parsed = SshDestination::parse(destination, error);
    if (!parsed) {
        problem_ = error;
        setState(State::failed);
        return false;
    }
    const QString folder = path.trimmed().isEmpty() ? QStringLiteral("/") : path.trimmed();
    target_ = *parsed;
    rules_ = rules;
    destination_ = parsed->spelled();
    folder_ = folder;
    program_.clear();
    problem_.clear();
    waitedUntil_ = stallSeconds;
    // A first count of 0 differs from -1, so the first tick already counts as news.
    lastBytes_ = -1;
    lastNews_ = scheduler_.now();
    remember(destination_);
    scan_ = std::make_shared<StreamScan>(RemoteCommand::sshCommand(*parsed, folder.toStdString(), rules, {askpass}),
                                         ExportStream::Format::announced, rules);
    setState(State::connecting);
    // The task holds the scan and the scheduler itself, since this object may be gone before run
    // returns.
    const std::shared_ptr<StreamScan> scan = scan_;
    Scheduler& scheduler = scheduler_;
    QPointer<RemoteScan> self(this);
    scheduler.background([scan, self, &scheduler, alive = alive_] {
        StreamScan::Outcome outcome = scan->run();
        scheduler.post([self, alive, outcome = std::move(outcome)]() mutable {
            if (*alive && self)
                self->finished(std::move(outcome));
        });
    });
    ticks_ = scheduler_.every(0.1, [this] { tick(); });
    return true;
}

bool RemoteScan::rescan(const QString& key, const ScanRules& rules)
{
    return ScanKey::onServer(key)
        && start(ScanKey::server(key), ScanKey::path(key), rules, QCoreApplication::applicationFilePath().toStdString());
}

void RemoteScan::stop()
{
    if (scan_)
        scan_->cancel();
}

void RemoteScan::keepWaiting()
{
    if (state_ != State::stalled || !scan_)
        return;
    // The limit counts from the last news, not from now: after 42 s of silence it becomes 72.
    // Resetting it to 30 would bring the notice back at the next tick.
    waitedUntil_ = secondsBetween(lastNews_, scheduler_.now()) + stallSeconds;
    setState(State::reading);
}

StreamCounters::Poll RemoteScan::progress() const
{
    if (!scan_)
        return {};
    StreamCounters::Poll p = scan_->counters().poll();
    p.idleSeconds = secondsBetween(lastNews_, scheduler_.now());
    return p;
}

void RemoteScan::tick()
{
    if (!scan_)
        return;
    const StreamCounters::Poll p = scan_->counters().poll();
    const Instant now = scheduler_.now();
    // Time spent connecting is not counted as silence, and the stall test below applies to reading
    // alone.
    if (state_ == State::connecting && scan_->started()) {
        lastNews_ = now;
        setState(State::reading);
    }
    if (p.bytes != lastBytes_) {
        lastBytes_ = p.bytes;
        lastNews_ = now;
        waitedUntil_ = stallSeconds;
        // The server spoke again: the notice has nothing more to ask.
        if (state_ == State::stalled)
            setState(State::reading);
    }
    if (state_ == State::reading && secondsBetween(lastNews_, now) >= waitedUntil_)
        setState(State::stalled);
    Q_EMIT progressChanged();
}

void RemoteScan::finished(StreamScan::Outcome outcome)
{
    if (ticks_)
        ticks_->cancel();
    ticks_.reset();
    scan_.reset();
    if (outcome.announced)
        program_ = outcome.announced->program;
    // Tested before a result is made, so a stopped scan ends idle, with no problem and nothing
    // handed over.
    if (outcome.cancelled) {
        setState(State::idle);
        return;
    }
    const std::shared_ptr<ScanResult> result = ServerScan::result(target_, outcome, rules_);
    if (!result) {
        problem_ = outcome.error;
        setState(State::failed);
        return;
    }
    // Set before the state turns idle, so observers told of that change still find running() true.
    // The second stateChanged, after hold, tells them it has ended.
    handing_ = true;
    setState(State::idle);
    StreamedResult::encode(scheduler_, this, alive_, result, [this, result](ScanStore::Encoded encoded) {
        handing_ = false;
        host_.hold(result, std::move(encoded));
        Q_EMIT stateChanged();
    });
}

void RemoteScan::setState(State s)
{
    assign(state_, s, &RemoteScan::stateChanged);
}
