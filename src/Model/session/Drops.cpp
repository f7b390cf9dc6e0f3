/*
 * Turns items dropped from outside into collected nodes of the scan on screen, or into a new scan
 * or an opened scan file. Collecting looks each path up in the current tree and hands the node
 * found to the collector, gathering refused paths into one closing notice. Scanning examines the
 * path in a background task, then posts the outcome back to one of the two callbacks given at
 * construction.
 */
#include "Model/session/Drops.h"

#include "Model/tree/Format.h"
#include "Model/tree/RootPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>

#include <sys/stat.h>

namespace {
QString nameOf(const std::string& path)
{
    return Fmt::folderName(QFile::decodeName(QByteArray::fromStdString(path)));
}
}

Drops::Drops(Scheduler& scheduler, Collector& collector, Notice& notice, Current current, Opens scanFolder,
             Opens openScanFile, QObject* parent)
    : QObject(parent), scheduler_(scheduler), collector_(collector), notice_(notice), current_(std::move(current)),
      scanFolder_(std::move(scanFolder)), openScanFile_(std::move(openScanFile))
{
}

FSNode* Drops::nodeAt(const std::string& requested) const
{
    // The local shared pointer keeps the tree alive during the lookup; the node returned is a bare
    // pointer and does not.
    const std::shared_ptr<ScanResult> current = current_();
    if (!current)
        return nullptr;
    const std::string path = RootPath::clean(requested);
    const std::string root = current->root()->nativePath();
    if (path == root)
        return current->root();
    // The trailing slash keeps siblings out: with root "/home/a", "/home/ab/x" fails the test
    // while "/home/a/x/y" is looked up as "x/y". A root of "/" already ends in one.
    const std::string prefix = root == "/" ? root : root + '/';
    if (path.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    return current->root()->descendantAt(std::string_view(path).substr(prefix.size()));
}

void Drops::collect(const std::vector<std::string>& paths)
{
    std::vector<QString> refused;
    for (const std::string& path : paths) {
        const auto& items = collector_.items();
        // Paths are compared cleaned, so an item already collected, or dropped twice in one go, is
        // passed over without a notice.
        if (std::any_of(items.begin(), items.end(), [&](const FSNode* c) { return c->nativePath() == RootPath::clean(path); }))
            continue;
        FSNode* node = nodeAt(path);
        if (node && collector_.canCollect(node))
            collector_.collect(node);   // its identity checked, refused with its own notice
        else if (!node || node->parent())
            refused.push_back(nameOf(path));
        else
            notice_.flash(QCoreApplication::translate("Drops", "“%1” is the whole scan: collect the items in it").arg(current_()->title()), 5);
    }
    if (refused.empty())
        return;
    QString notice = QCoreApplication::translate("Drops", "“%1” is not in the scan on screen").arg(refused.front());
    // With three refused paths the first is named and "more" is 2, which also picks the plural
    // form.
    if (const int more = int(refused.size()) - 1; more > 0)
        notice = QCoreApplication::translate("Drops", "“%1” is not in the scan on screen, nor are %Ln more of the items dropped", nullptr, more)
                     .arg(refused.front());
    notice_.flash(notice, 5);
}

void Drops::scan(const std::string& path)
{
    // The object may be destroyed while the path is examined, so the background task uses the
    // scheduler by its own reference and "self" is tested only in the posted step.
    QPointer<Drops> self(this);
    Scheduler& scheduler = scheduler_;
    enum class Kind { other, folder, file };
    scheduler.background([self, path, &scheduler] {
        // stat follows links, so a link to a folder counts as a folder; a failed call falls under
        // "other".
        struct stat st {};
        const Kind kind = ::stat(path.c_str(), &st) != 0 ? Kind::other
                          : S_ISDIR(st.st_mode)          ? Kind::folder
                          : S_ISREG(st.st_mode)          ? Kind::file
                                                         : Kind::other;
        scheduler.post([self, path, kind] {
            if (!self)
                return;
            if (kind == Kind::folder)
                self->scanFolder_(path);
            else if (kind == Kind::file)
                self->openScanFile_(path);
            else
                self->notice_.flash(QCoreApplication::translate("Drops", "“%1” is neither a folder nor a scan file").arg(nameOf(path)), 5);
        });
    });
}
