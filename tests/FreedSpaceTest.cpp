#include "Model/interchange/ExportReader.h"
#include "Model/tree/DiskOwners.h"
#include "Model/store/ScanFile.h"
#include "Model/tree/FSNode.h"
#include "Model/tree/Subtrees.h"
#include "Model/walk/Scanner.h"
#include "Model/walk/SharedExtents.h"

#include "LoopVolume.h"
#include "NativeCommand.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t mb = 1 << 20;

void sh(const std::string& command)
{
    const NativeOutcome r = runNative({"sh", "-c", "set -e; " + command});
    ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
}

FSNode* child(FSNode* node, const char* name)
{
    for (FSNode* c : node->children())
        if (c->rawName() == name)
            return c;
    ADD_FAILURE() << "no item " << name;
    return node;
}

// The volume's free bytes once what was deleted is given back: btrfs frees extents when its
// transaction commits.
std::int64_t freeBytes(const std::string& path)
{
    sh("sync -f '" + path + "'; btrfs filesystem sync '" + path + "' >/dev/null");
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0)
        return -1;
    return std::int64_t(fs.f_bfree) * std::int64_t(fs.f_frsize);
}

// The scanned folder `scan` holds `gone`, the folder deleted, and `keep`. In `gone`: a file
// whose reflinked copy is in `keep` (nothing freed), a reflinked pair and a partly
// overwritten copy of it (all freed), a hard link whose other name is in `keep` (nothing), a
// hard-linked pair (freed once), a file reflinked outside the scan (nothing) and a plain one.
// What deleting `gone` frees: 20 + 5 + 6 + 3 MB.
void makeTree(const LoopVolume& v)
{
    const std::string set = v.at("scan/gone/"), keep = v.at("scan/keep/");
    sh("mkdir -p " + set + " " + keep);
    const auto random = [](const std::string& path, std::int64_t bytes) {
        sh("head -c " + std::to_string(bytes) + " /dev/urandom > " + path);
    };
    const std::string reflink = "cp --reflink=always ";
    random(set + "a", 20 * mb);
    sh(reflink + set + "a " + keep + "a2");
    random(set + "b", 20 * mb);
    sh(reflink + set + "b " + set + "b2");
    sh(reflink + set + "b " + set + "p");
    sh("dd if=/dev/urandom of=" + set + "p bs=1M count=5 seek=3 conv=notrunc status=none");
    random(set + "c", 8 * mb);
    sh("ln " + set + "c " + keep + "c-link");
    random(set + "d", 6 * mb);
    sh("ln " + set + "d " + set + "d-link");
    random(set + "e", 4 * mb);
    sh(reflink + set + "e " + v.at("outside"));
    random(set + "u", 3 * mb);
    sh("sync");
}

// The scan as its saved file reads back.
std::shared_ptr<FSTree> savedAndOpened(const FSTree& tree)
{
    const QByteArray saved = ScanFile::encode(tree, {}).bytes;
    return ScanFile::decode(std::as_bytes(std::span(saved.constData(), std::size_t(saved.size()))));
}

// Every item of `fresh` has the size and the shared bytes in `tree` that it has in `fresh`,
// and the scans saved the same by sharing.
void expectSameFigures(const FSTree& tree, const FSTree& fresh)
{
    EXPECT_EQ(tree.sharedBytes().saved(), fresh.sharedBytes().saved());
    std::vector<std::pair<const FSNode*, const FSNode*>> todo{{fresh.root(), tree.root()}};
    while (!todo.empty()) {
        const auto [want, got] = todo.back();
        todo.pop_back();
        EXPECT_EQ(got->size(), want->size()) << pathBelowRoot(want);
        EXPECT_EQ(tree.sharedBytes().of(got), fresh.sharedBytes().of(want)) << pathBelowRoot(want);
        for (const FSNode* c : want->children())
            if (const FSNode* match = got->descendantAt(c->rawName()))
                todo.emplace_back(c, match);
            else
                ADD_FAILURE() << "no item " << pathBelowRoot(c);
    }
}

#define SKIP_UNLESS_MOUNTED(v)                                                      \
    if (!(v).mounted())                                                             \
        GTEST_SKIP() << "needs root, a loop device and the file system's mkfs";

} // namespace

// What the collector says deleting a folder frees is what the volume gets back: its blocks
// less those other files still use. Within 256 KiB: btrfs's own records of the deleted
// files change too (the volume's free figure counts its metadata), and a partly
// overwritten extent can stay whole while any part of it is in use.
TEST(FreedSpace, DeletingFreesWhatWasSaid)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeTree(v);
    auto tree = Scanner(v.at("scan"), 8).run().tree;
    ASSERT_TRUE(tree);
    FSNode* gone = child(tree->root(), "gone");
    gone->detach();
    std::vector<FSNode*> items{gone};
    const std::int64_t said = tree->diskOwners().freedIfDeleted(items);
    EXPECT_LT(said, gone->size());

    const std::int64_t before = freeBytes(v.path());
    sh("rm -rf '" + v.at("scan/gone") + "'");
    const std::int64_t freed = freeBytes(v.path()) - before;
    EXPECT_NEAR(double(said), double(freed), 256 * 1024) << "said " << said << ", freed " << freed;
    EXPECT_NEAR(double(said), double(34 * mb), 256 * 1024);
}

// After the deletion the scan holds what a walk of what is left finds: the other name of
// the linked file and the copy in `keep` carry their blocks again, shared with nothing.
TEST(FreedSpace, FilesLeftKeepTheirBlocks)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeTree(v);
    auto tree = Scanner(v.at("scan"), 8).run().tree;
    ASSERT_TRUE(tree);
    FSNode* gone = child(tree->root(), "gone");
    FSNode* keep = child(tree->root(), "keep");
    EXPECT_EQ(child(keep, "c-link")->size(), 0);
    EXPECT_EQ(child(keep, "a2")->size(), 0);
    gone->detach();
    std::vector<FSNode*> items{gone};
    sh("rm -rf '" + v.at("scan/gone") + "'");
    tree->diskOwners().forget(items, *tree);

    auto fresh = Scanner(v.at("scan"), 8).run().tree;
    ASSERT_TRUE(fresh);
    EXPECT_EQ(tree->root()->size(), fresh->root()->size());
    EXPECT_EQ(keep->size(), child(fresh->root(), "keep")->size());
    EXPECT_EQ(child(keep, "c-link")->size(), 8 * mb);
    EXPECT_EQ(child(keep, "a2")->size(), 20 * mb);
    EXPECT_EQ(tree->sharedBytes().of(keep), 0);
    EXPECT_EQ(tree->sharedBytes().saved(), fresh->sharedBytes().saved());
    EXPECT_EQ(tree->hardLinks().at(std::uint64_t(child(keep, "c-link")->inode())), "keep/c-link");
    // And deleting `keep` now would free all of it.
    std::vector<FSNode*> rest{keep};
    keep->detach();
    EXPECT_EQ(tree->diskOwners().freedIfDeleted(rest), keep->size());
}

// A saved scan keeps which files use the blocks several share: reopened, it says what deleting
// an item frees as the scan did, for every item.
TEST(FreedSpace, AReopenedScanSaysWhatDeletingFrees)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeTree(v);
    auto tree = Scanner(v.at("scan"), 8).run().tree;
    ASSERT_TRUE(tree);
    auto reopened = savedAndOpened(*tree);
    ASSERT_TRUE(reopened);
    for (const char* name : {"gone", "keep"}) {
        std::vector<FSNode*> scanned{child(tree->root(), name)}, read{child(reopened->root(), name)};
        EXPECT_EQ(reopened->diskOwners().freedIfDeleted(read), tree->diskOwners().freedIfDeleted(scanned)) << name;
    }
    std::vector<FSNode*> gone{child(reopened->root(), "gone")};
    EXPECT_NEAR(double(reopened->diskOwners().freedIfDeleted(gone)), double(34 * mb), 256 * 1024);
    std::vector<FSNode*> whole{reopened->root()};
    EXPECT_EQ(reopened->diskOwners().freedIfDeleted(whole), reopened->root()->size() - 4 * mb);
    EXPECT_EQ(reopened->diskOwners().freedLessSize().size(), tree->diskOwners().freedLessSize().size());
}

// The tool says what deleting an item would free where it is not the item's size, for the
// root too: the copy outside the scan keeps `e`'s blocks whatever is deleted.
TEST(FreedSpace, TheToolReportsWhatDeletingFrees)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeTree(v);
    const NativeOutcome r = runNative({ORBISIGHT_SCAN_BIN, "--json", "--quiet", v.at("scan")});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object()["root"].toObject();
    EXPECT_EQ(root["freedIfDeleted"].toInteger(), root["size"].toInteger() - 4 * mb);

    auto tree = Scanner(v.at("scan"), 8).run().tree;
    ASSERT_TRUE(tree);
    std::vector<FSNode*> gone{child(tree->root(), "gone")};
    for (const QJsonValue c : root["children"].toArray()) {
        const QJsonObject item = c.toObject();
        if (item["name"] == "gone") {
            EXPECT_EQ(item["freedIfDeleted"].toInteger(), tree->diskOwners().freedIfDeleted(gone));
        } else if (item["name"] == "keep") {
            // The blocks of its files are carried in `gone`, which keeps using them: deleting
            // it alone frees what it is charged, its size.
            EXPECT_FALSE(item.contains("freedIfDeleted")) << r.out;
        }
    }
}

// Compressed files are marked, and the scan says their figures are the uncompressed ones.
TEST(FreedSpace, CompressedFilesAreSaidToShowUncompressed)
{
    LoopVolume v("btrfs", 400, "compress=zstd");
    SKIP_UNLESS_MOUNTED(v);
    sh("mkdir " + v.at("z") + "; head -c 4000000 /dev/zero > " + v.at("z/zeros") + "; head -c 1000000 /dev/urandom > "
       + v.at("z/random") + "; sync");
    // Without the administrator's reading of btrfs's records.
    SharedExtents::allowRecords(false);
    auto tree = Scanner(v.at("z"), 8).run().tree;
    SharedExtents::allowRecords(true);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->sharedBytes().compressedFiles(), 1);
    const NativeOutcome r = runNative({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", ORBISIGHT_SCAN_BIN,
                                       "--quiet", v.at("z")});
    EXPECT_NE(r.out.find("1 compressed file shown uncompressed"), std::string::npos) << r.out;
}

// A folder of the scan walked again, as a rescan from the map walks it: what deleting any set
// of items frees reads as a fresh scan of the whole says, whichever folder is walked, and the
// saved scan says it too. The sets mix reflinked copies and hard links inside and outside it.
TEST(FreedSpace, AFolderWalkedAgainSaysWhatAFreshScanSays)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeTree(v);
    const std::vector<std::vector<std::string>> sets{
        {"gone"}, {"keep"}, {"gone", "keep"}, {"gone/a"}, {"keep/a2"}, {"gone/a", "keep/a2"}, {"gone/b"},
        {"gone/b", "gone/b2"}, {"gone/b", "gone/b2", "gone/p"}, {"gone/c"}, {"keep/c-link"}, {"gone/c", "keep/c-link"},
        {"gone/d", "gone/d-link"}, {"gone/e"}, {""}};
    const auto freed = [](const FSTree& tree, const std::vector<std::string>& set) {
        std::vector<FSNode*> items;
        for (const std::string& path : set)
            items.push_back(path.empty() ? tree.root() : tree.root()->descendantAt(path));
        return tree.diskOwners().freedIfDeleted(items);
    };
    const auto fresh = Scanner(v.at("scan"), 8).run().tree;
    ASSERT_TRUE(fresh);
    for (const char* folder : {"gone", "keep"}) {
        SCOPED_TRACE(folder);
        auto tree = Scanner(v.at("scan"), 8).run().tree;
        ASSERT_TRUE(tree);
        FSNode* old = tree->root()->descendantAt(folder);
        Scanner walk(old->nativePath(), 8);
        walk.setRules({}, folder);
        walk.setKnownLinks(tree->hardLinks());
        walk.setPartners(sharingPartners(*tree, old));
        const auto walked = walk.run().tree;
        ASSERT_TRUE(walked);
        replaceSubtree(*tree, old, *walked);
        const auto reopened = savedAndOpened(*tree);
        ASSERT_TRUE(reopened);
        expectSameFigures(*tree, *fresh);
        expectSameFigures(*reopened, *fresh);
        for (const auto& set : sets) {
            EXPECT_EQ(freed(*tree, set), freed(*fresh, set)) << set.front() << " (" << set.size() << ")";
            EXPECT_EQ(freed(*reopened, set), freed(*fresh, set)) << set.front() << " (" << set.size() << ")";
        }
        if (std::string(folder) != "keep")
            continue;
        // Deleting the folder beside it then leaves what a walk of what is left finds.
        FSNode* gone = tree->root()->descendantAt("gone");
        gone->detach();
        std::vector<FSNode*> items{gone};
        sh("rm -rf '" + v.at("scan/gone") + "'");
        tree->diskOwners().forget(items, *tree);
        const auto left = Scanner(v.at("scan"), 8).run().tree;
        ASSERT_TRUE(left);
        EXPECT_EQ(tree->root()->size(), left->root()->size());
        for (const char* name : {"keep/a2", "keep/c-link"})
            EXPECT_EQ(tree->root()->descendantAt(name)->size(), left->root()->descendantAt(name)->size()) << name;
        EXPECT_EQ(freed(*tree, {"keep"}), freed(*left, {"keep"}));
    }
}

// A copy made in the folder since the scan, of a file outside it. When that file shared with
// the folder already, the walk reads its map again and every figure is a fresh scan's. When it
// shared nothing, the walk of the folder alone cannot tell which file outside the copy shares
// with, and says how much it shares so: what deleting frees is never said larger than a fresh
// scan says, also once the scan is opened again, and where the new copy plays no part it is
// said exactly.
TEST(FreedSpace, ACopyMadeSinceInAFolderWalkedAgainNeverMakesTheFigureLarger)
{
    struct Case {
        std::vector<std::string> set;
        bool exactForAnUnknownSource;
    };
    const Case cases[] = {{{"gone"}, true}, {{"keep"}, true}, {{"gone/n"}, true}, {{"gone/a", "gone/n"}, true},
                          {{"gone/b", "gone/b2", "gone/p"}, true}, {{"gone/c", "keep/c-link"}, true},
                          {{"gone", "keep"}, false}, {{"gone/a", "gone/n", "keep/a2"}, false},
                          {{"gone/n", "keep/z"}, false}, {{"keep/z"}, true}};
    for (const char* source : {"keep/a2", "keep/z"}) {
        SCOPED_TRACE(source);
        const bool known = std::string(source) == "keep/a2";
        LoopVolume v("btrfs", 400);
        SKIP_UNLESS_MOUNTED(v);
        makeTree(v);
        sh("head -c " + std::to_string(2 * mb) + " /dev/urandom > " + v.at("scan/keep/z") + "; sync");
        auto tree = Scanner(v.at("scan"), 8).run().tree;
        ASSERT_TRUE(tree);
        sh("cp --reflink=always " + v.at("scan/" + std::string(source)) + " " + v.at("scan/gone/n") + "; sync");
        FSNode* old = tree->root()->descendantAt("gone");
        Scanner walk(old->nativePath(), 8);
        walk.setRules({}, "gone");
        walk.setKnownLinks(tree->hardLinks());
        walk.setPartners(sharingPartners(*tree, old));
        const auto walked = walk.run().tree;
        ASSERT_TRUE(walked);
        EXPECT_EQ(replaceSubtree(*tree, old, *walked).unplacedSharing, known ? 0 : 2 * mb);
        const auto fresh = Scanner(v.at("scan"), 8).run().tree;
        ASSERT_TRUE(fresh);
        if (known)
            expectSameFigures(*tree, *fresh);
        const auto reopened = savedAndOpened(*tree);
        ASSERT_TRUE(reopened);
        for (const Case& c : cases) {
            const auto freed = [&](const FSTree& t) {
                std::vector<FSNode*> items;
                for (const std::string& path : c.set)
                    items.push_back(t.root()->descendantAt(path));
                return t.diskOwners().freedIfDeleted(items);
            };
            for (const FSTree* t : {tree.get(), reopened.get()})
                if (known || c.exactForAnUnknownSource) {
                    EXPECT_EQ(freed(*t), freed(*fresh)) << c.set.front() << " (" << c.set.size() << ")";
                } else {
                    EXPECT_LE(freed(*t), freed(*fresh)) << c.set.front() << " (" << c.set.size() << ")";
                }
        }
    }
}

// An export carries what the walk knew of shared extents, in a key ncdu and gdu ignore: the
// scan read back from it (an administrator's, a server's, an import) has every item's size,
// what it shares and what deleting frees as the walk had them, compressed files at what they
// take where the exporter could read btrfs's records, and both programs still read the file.
TEST(FreedSpace, AnExportCarriesWhatTheWalkKnewOfSharing)
{
    struct Case {
        const char* what;
        const char* options;   // the volume's mount options
        bool asNobody;         // the export made by an ordinary user, with extent maps
    };
    const Case cases[] = {{"administrator", "", false}, {"ordinary user", "", true},
                          {"administrator, compressed", "compress=zstd", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopVolume v("btrfs", 400, c.options);
        SKIP_UNLESS_MOUNTED(v);
        makeTree(v);
        sh("head -c 3000000 /dev/zero > " + v.at("scan/keep/zeros") + "; sync");
        const std::string file = v.at("export.json");
        std::vector<std::string> command{ORBISIGHT_SCAN_BIN, "--quiet", "--export", "-", v.at("scan")};
        if (c.asNobody)
            command.insert(command.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        const NativeOutcome exported = runNative(command);
        ASSERT_EQ(exported.status, 0) << exported.err;
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(exported.out.data(), qint64(exported.out.size())), qint64(exported.out.size()));
        out.close();
        ASSERT_NE(exported.out.find("\"orbisight_extents\":[1,"), std::string::npos);

        SharedExtents::allowRecords(!c.asNobody);
        const auto walked = Scanner(v.at("scan"), 8).run().tree;
        SharedExtents::allowRecords(true);
        ASSERT_TRUE(walked);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const ExportReader::Result read = ExportReader::read(fd);
        ::close(fd);
        ASSERT_TRUE(read.imported) << read.error.toStdString();
        const FSTree& imported = *read.imported->tree;
        expectSameFigures(imported, *walked);
        EXPECT_EQ(imported.sharedBytes().compressedFiles(), walked->sharedBytes().compressedFiles());
        EXPECT_EQ(imported.sharedBytes().unknownFiles(), walked->sharedBytes().unknownFiles());
        for (const std::vector<std::string>& set : std::vector<std::vector<std::string>>{
                 {"gone"}, {"keep"}, {"gone/a", "keep/a2"}, {"gone/b", "gone/b2", "gone/p"}, {"gone/c", "keep/c-link"}, {"gone/e"}}) {
            std::vector<FSNode*> there, here;
            for (const std::string& path : set) {
                there.push_back(walked->root()->descendantAt(path));
                here.push_back(imported.root()->descendantAt(path));
            }
            EXPECT_EQ(imported.diskOwners().freedIfDeleted(here), walked->diskOwners().freedIfDeleted(there)) << set.front();
        }
        // The other programs read it as before: every entry's full blocks.
        const NativeOutcome ncdu = runNative({"ncdu", "-f", file, "-o", "-"});
        EXPECT_EQ(ncdu.status, 0) << ncdu.err;
        EXPECT_NE(ncdu.out.find("\"name\":\"a2\""), std::string::npos);
        const NativeOutcome gdu = runNative({"gdu", "-f", file, "-n", "-p"});
        EXPECT_EQ(gdu.status, 0) << gdu.err;
    }
}
