/*
 * Turns a completed walk into the lasting record of a scan. finishedWalk takes the root's path,
 * finds the volume mounted exactly there, titles the tree and then lets HiddenSpace add the bytes
 * the walk did not reach. Those steps change the shared tree, so they come before the ScanResult
 * that holds it is built.
 */
#include "Model/walk/ScanResult.h"

#include "Model/tree/Format.h"

#include <algorithm>

// A missing or null id gets a fresh one. Without a list of unreadable folders the constructor
// reads it from tree_, which works because tree_ is declared, and so initialised, before
// unreadableFolders_.
ScanResult::ScanResult(std::shared_ptr<FSTree> tree, QString path, std::optional<VolumeInfo> volume,
                       std::int64_t unreadable, std::int64_t scannedBytes, QString title, QDateTime date,
                       std::optional<UnreadableFolders> unreadableFolders, ScanRules rules,
                       std::optional<QString> importedFrom, std::optional<QUuid> id,
                       std::optional<ScanServer> server)
    : id_(id && !id->isNull() ? *id : QUuid::createUuid()), tree_(std::move(tree)), path_(std::move(path)), volume_(std::move(volume)), date_(std::move(date)),
      unreadable_(unreadable), scannedBytes_(scannedBytes), title_(std::move(title)),
      unreadableFolders_(unreadableFolders ? std::move(*unreadableFolders) : UnreadableFolders::fromTree(tree_->root())),
      rules_(std::move(rules)), importedFrom_(std::move(importedFrom)),
      server_(std::move(server))
{
}

QString scanTitle(const QString& path, const std::optional<VolumeInfo>& volume)
{
    return volume ? volume->name : Fmt::folderName(path);
}

std::shared_ptr<ScanResult> finishedWalk(std::shared_ptr<FSTree> tree, const Scanner& scanner,
                                         const std::vector<VolumeInfo>& volumes, QDateTime date)
{
    const QString path = tree->root()->path();
    std::optional<VolumeInfo> volume;
    // Paths must be equal: a scan of a folder below a mount point finds no volume, so it is titled
    // by its folder and gets no hidden space.
    const auto at = std::find_if(volumes.begin(), volumes.end(), [&](const VolumeInfo& v) { return v.path == path; });
    if (at != volumes.end())
        volume = *at;
    const QString title = scanTitle(path, volume);
    tree->setTitle(tree->root(), title);
    if (volume && HiddenSpace::measuresUsedSpace(scanner.rules()))
        HiddenSpace::add(*tree, volume->total - volume->free);
    const auto finish = scanner.progress().finish();
    return std::make_shared<ScanResult>(std::move(tree), path, std::move(volume), finish.unreadable, finish.bytes,
                                        title, std::move(date), scanner.unreadableFolders(), scanner.rules());
}

namespace HiddenSpace {

bool isVolumeScan(const QString& path, const std::optional<VolumeInfo>& volume)
{
    return volume && volume->path == path;
}

bool measuresUsedSpace(const ScanRules& rules)
{
    return rules.measure == ScanRules::Measure::diskUsage && rules.exclusionCount() == 0;
}

std::int64_t threshold(std::int64_t used)
{
    // With 1'000'000'000'000 bytes used this is 2'500'000'000; below 400'000'000 used the fixed
    // minimum wins.
    return std::max<std::int64_t>(1'000'000, used / 400);
}

FSNode* add(FSTree& tree, std::int64_t used)
{
    FSNode* root = tree.root();
    // Negative when the walk counted more than the volume reports. The threshold is at least
    // 1'000'000, so the check below also turns that away.
    const std::int64_t hidden = std::max<std::int64_t>(used, 0) - root->size();
    if (hidden <= threshold(used))
        return nullptr;
    FSNode* node = tree.makeNode(name, hidden, FSNode::Kind::hidden, root);
    auto kids = root->children();
    // Relies on children sorted largest first: for sizes 50, 20, 10 and 20 hidden, the index is 2.
    // With no smaller child the node goes last.
    auto at = std::find_if(kids.begin(), kids.end(), [hidden](const FSNode* n) { return n->size() < hidden; });
    tree.insertChild(root, node, std::size_t(at - kids.begin()));
    root->setSize(root->size() + hidden);
    return node;
}

} // namespace HiddenSpace
