#pragma once

#include "Model/tree/FSNode.h"
#include "Model/walk/ScanRules.h"
#include "Model/walk/ScanServer.h"
#include "Model/walk/Scanner.h"
#include "Model/walk/Unreadable.h"
#include "Model/walk/Volumes.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One finished scan: the tree with the facts about the scan. Nothing changes one after it
// is made; a tree changed by a deletion is saved again from the same result.
class ScanResult {
public:
    ScanResult(std::shared_ptr<FSTree> tree, QString path, std::optional<VolumeInfo> volume,
               std::int64_t unreadable, std::int64_t scannedBytes, QString title,
               QDateTime date = QDateTime::currentDateTimeUtc(),
               std::optional<UnreadableFolders> unreadableFolders = std::nullopt, ScanRules rules = {},
               std::optional<QString> importedFrom = std::nullopt, std::optional<QUuid> id = std::nullopt,
               std::optional<ScanServer> server = std::nullopt);

    // Which scan this is: kept by the saved scan, so that saving it again (after a deletion)
    // is told from saving a newer scan.
    const QUuid& id() const { return id_; }
    FSNode* root() const { return tree_->root(); }
    const std::shared_ptr<FSTree>& tree() const { return tree_; }
    const QString& path() const { return path_; }
    const std::optional<VolumeInfo>& volume() const { return volume_; }
    const QDateTime& date() const { return date_; }
    std::int64_t unreadable() const { return unreadable_; }
    std::int64_t scannedBytes() const { return scannedBytes_; }
    const QString& title() const { return title_; }
    // Which folders could not be read and why; for a saved scan, found in the tree.
    const UnreadableFolders& unreadableFolders() const { return unreadableFolders_; }
    // What the walk left out and measured; a rescan uses them again.
    const ScanRules& rules() const { return rules_; }
    // The name of the file the scan was read from (an export made elsewhere, a scan file):
    // its items may be on another machine or long changed, so none of them is deleted and
    // no folder of it is walked again.
    const std::optional<QString>& importedFrom() const { return importedFrom_; }
    // For a scan read from a server (which is read from elsewhere too): that server. Its
    // path is the folder's path there; it is rescanned over ssh again.
    const std::optional<ScanServer>& server() const { return server_; }

private:
    const QUuid id_;
    const std::shared_ptr<FSTree> tree_;
    const QString path_;
    const std::optional<VolumeInfo> volume_;
    const QDateTime date_;
    const std::int64_t unreadable_;
    const std::int64_t scannedBytes_;
    const QString title_;
    const UnreadableFolders unreadableFolders_;
    const ScanRules rules_;
    const std::optional<QString> importedFrom_;
    const std::optional<ScanServer> server_;
};

// What a scan is called: its volume's name for a volume's mount point, else its folder's.
QString scanTitle(const QString& path, const std::optional<VolumeInfo>& volume);

// The result of a walk that finished, built the same way by the window and by
// orbisight-scan: keyed by the real path the walk took (a link or a mount point may have
// changed it), titled, and, for a scan of a volume's mount point, with the used space the
// walk did not reach as hidden space, unless the walk measured apparent sizes or left items
// out (the space would not be hidden, but measured otherwise or left out). `volumes` is the list read right after the walk, so
// that the used space is measured at the same moment as the tree.
std::shared_ptr<ScanResult> finishedWalk(std::shared_ptr<FSTree> tree, const Scanner& scanner,
                                         const std::vector<VolumeInfo>& volumes,
                                         QDateTime date = QDateTime::currentDateTimeUtc());

// The space a volume reports as used that a walk of its mount point did not reach.
namespace HiddenSpace {
// The item's name as the tree and the scan files keep it; shown as translate("HiddenSpace", name).
inline const char* const name = QT_TRANSLATE_NOOP("HiddenSpace", "hidden space");
// A scan of the volume's mount point, as opposed to a folder on it.
bool isVolumeScan(const QString& path, const std::optional<VolumeInfo>& volume);
// Whether a scan by `rules` measures what the volume calls used: allocated blocks, nothing left out.
bool measuresUsedSpace(const ScanRules& rules);
// 0.25 % of the used space, but at least one million bytes.
std::int64_t threshold(std::int64_t used);
// Adds a "hidden space" child to the root when the unreached space exceeds the threshold,
// at its sorted place (after children of equal size); returns it, or null.
FSNode* add(FSTree& tree, std::int64_t used);
}
