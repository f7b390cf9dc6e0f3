/*
 * Runs a walk on a background thread and mirrors its progress into active_, which is swapped whole
 * for a changed copy at each step. begin() fills active_, starts the poll timer and queues walk(),
 * whose Finished is posted back through the scheduler to finish(). There the state is cleared
 * before the result goes to made_ or a notice is flashed. walk() is static and works on its
 * arguments alone, so the members stay out of the background thread.
 */
#include "Model/session/ScanWalk.h"

#include <QCoreApplication>
#include <QPointer>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

ScanWalk::ScanWalk(Scheduler& scheduler, Notice& notice, QObject* parent)
    : Observable(parent), scheduler_(scheduler), notice_(notice)
{
}

ScanWalk::~ScanWalk()
{
    // A walk still running would keep the process busy after the window has gone.
    if (active_)
        active_->scanner->progress().cancel();
    stopPolling();
}

void ScanWalk::begin(const QString& path, std::string native, std::optional<VolumeInfo> volume, ScanRules rules,
                     std::function<std::vector<VolumeInfo>()> listVolumes, std::vector<VolumeInfo> known, Made made)
{
    auto scanner = std::make_shared<Scanner>(std::move(native));
    scanner->setRules(std::move(rules));
    ActiveScan scan;
    scan.path = path;
    scan.title = scanTitle(path, volume);
    scan.volume = volume;
    scan.scanner = scanner;
    made_ = std::move(made);
    replace(active_, std::optional(std::move(scan)), &ScanWalk::activeChanged);

    stopPolling();
    QPointer<ScanWalk> self(this);
    pollTimer_ = scheduler_.every(pollInterval, [self] {
        if (self)
            self->poll();
    });
    // The job can outlive this object, so it captures the scheduler itself rather than reaching it
    // through a member; self is looked at again in the posted call.
    Scheduler& scheduler = scheduler_;
    scheduler.background([self, scanner, load = std::move(listVolumes), known = std::move(known), &scheduler]() mutable {
        Finished finished = walk(*scanner, load, known);
        scheduler.post([self, scanner, finished = std::move(finished)]() mutable {
            if (self)
                self->finish(std::move(finished), scanner);
        });
    });
}

ScanWalk::Finished ScanWalk::walk(Scanner& scanner, const std::function<std::vector<VolumeInfo>()>& listVolumes,
                                  const std::vector<VolumeInfo>& known)
{
    // A pipe, a device or a file is no folder to walk: its walk would save an empty scan.
    struct stat st {};
    // A stat that fails passes as a folder, so that the scanner meets the error itself and reports
    // it. A path known to be something else ends here with ENOTDIR, which finish() words as “is
    // not a folder”.
    const bool folder = ::stat(scanner.rootPath().c_str(), &st) != 0 || S_ISDIR(st.st_mode);
    Scanner::Walked walked = folder ? scanner.run() : Scanner::Walked{Scanner::Walked::Ending::rootUnreadable, nullptr, ENOTDIR};
    Finished finished{walked.ending, walked.rootError, nullptr, {}, std::nullopt};
    if (walked.tree) {
        // The used space the walk is measured against, read right after it; here, since
        // reading it can wait on a mount that hangs.
        if (listVolumes)
            finished.listed = listVolumes();
        finished.result = finishedWalk(std::move(walked.tree), scanner, finished.listed ? *finished.listed : known);
        // Encoded here, before anyone can collect from the tree: a large tree takes a while.
        finished.encoded = ScanStore::encode(*finished.result);
    }
    return finished;
}

void ScanWalk::poll()
{
    if (!active_)
        return;
    ActiveScan scan = *active_;
    const auto poll = scan.scanner->progress().poll();
    scan.items = poll.items;
    scan.bytes = poll.bytes;
    scan.current = poll.current;
    scan.stalled = scan.scanner->progress().stalled(stallAfter);
    replace(active_, std::optional(std::move(scan)), &ScanWalk::activeChanged);
}

void ScanWalk::finish(Finished finished, const std::shared_ptr<Scanner>& scanner)
{
    // A cancelled walk still posts its end, perhaps after another has begun. Comparing scanners
    // tells the two apart, so a late result can't end the walk now running.
    if (!active_ || active_->scanner != scanner)
        return;
    stopPolling();
    // Copied because active_ is emptied next, while the notices below still need its path and
    // title.
    const ActiveScan a = *active_;
    replace(active_, std::optional<ActiveScan>(), &ScanWalk::activeChanged);
    if (!finished.result) {
        if (finished.ending == Scanner::Walked::Ending::rootUnreadable && finished.rootError == ENOTDIR)
            notice_.flash(QCoreApplication::translate("ScanWalk", "“%1” is not a folder").arg(a.path), 7);
        else if (finished.ending == Scanner::Walked::Ending::rootUnreadable)
            notice_.flash(unscannable(a.title, finished.rootError), 7);
        // An ending other than an unreadable root gets no notice.
        return;
    }
    made_(std::move(finished));
}

QString ScanWalk::unscannable(const QString& title, int error)
{
    return QCoreApplication::translate("ScanWalk", "“%1” could not be scanned: %2").arg(title, QString::fromLocal8Bit(std::strerror(error)));
}

void ScanWalk::cancel()
{
    if (active_)
        active_->scanner->progress().cancel();
    // Emptied at once, without waiting for the thread: finish() then finds no matching scanner and
    // drops what the walk made.
    replace(active_, std::optional<ActiveScan>(), &ScanWalk::activeChanged);
    stopPolling();
}

void ScanWalk::stopPolling()
{
    if (pollTimer_)
        pollTimer_->cancel();
    pollTimer_.reset();
}
