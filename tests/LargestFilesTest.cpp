// The largest files of a scan, in the model and as `orbisight-scan --largest` prints them.
#include "Model/tree/LargestFiles.h"
#include "Model/walk/Scanner.h"
#include "Model/tree/Search.h"

#include "TempTree.h"
#include "TestTrees.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Keeps the order of the nodes, so comparing with a literal list checks both which files were
// picked and how they rank.
std::vector<std::string> names(const std::vector<FSNode*>& nodes)
{
    std::vector<std::string> out;
    for (const FSNode* n : nodes)
        out.emplace_back(n->rawName());
    return out;
}

TEST(LargestFiles, OnlyFilesLargestFirstCollectedLeftOut)
{
    // "src" holds 40 small files folded into it: they have no node and are not listed.
    const auto tree = makeTree(dir("root", {dir("big", {file("a.iso", 900'000), dir("deep", {file("b.img", 500'000)})}),
                                            dir("src", {}, 4096, 40 * 60'000, 40), file("c.log", 700'000),
                                            {"hidden space", 2'000'000, FSNode::Kind::hidden, {}}}));
    // By size alone the hidden space (2'000'000) and "src" (2'400'000 in its folded files) would
    // come first, so their absence shows that neither is taken for a file.
    FSNode* root = tree->root();
    EXPECT_EQ(names(largestFiles(*root, 100)), (std::vector<std::string>{"a.iso", "c.log", "b.img"}));
    EXPECT_EQ(names(largestFiles(*root, 2)), (std::vector<std::string>{"a.iso", "c.log"}));
    // Only the folder "big" is collected, yet a.iso and b.img must both go, the second from a
    // folder deeper: collecting a folder leaves out everything below it.
    const std::vector<FSNode*> collected{child(root, "big")};
    EXPECT_EQ(names(largestFiles(*root, 100, collected)), (std::vector<std::string>{"c.log"}));
}

TEST(LargestFiles, AHardLinkedFileIsListedOnceAndSmallFilesNotAtAll)
{
    TempTree t;
    t.folder("a");
    t.file("a/movie", 400'000);
    t.hardLink("a/movie", "same-movie");
    t.file("a/small", 1000);
    t.file("photo", 200'000);
    Scanner scanner(QString::fromStdString(t.root()));
    const auto tree = scanner.run().tree;
    ASSERT_TRUE(tree);
    // The limit of 100 is far above what the tree holds, so the count of 2 comes from the one
    // entry for the linked pair and from "small" having no node, not from a cut.
    const std::vector<FSNode*> files = largestFiles(*tree->root(), 100);
    ASSERT_EQ(files.size(), 2u);
    // Either name of the linked file may carry the node; the test does not depend on which one the
    // scan met first.
    EXPECT_TRUE(files[0]->rawName() == "movie" || files[0]->rawName() == "same-movie");
    EXPECT_EQ(files[1]->rawName(), "photo");
}

// What `find -xdev -type f` says of a tree: each file (one entry per inode) with its
// allocated bytes and the names it has below the root.
struct FoundFile {
    std::int64_t bytes = 0;
    std::set<QString> paths;
};

std::map<QString, FoundFile> findFiles(const std::string& root)
{
    QProcess find;
    // %D:%i is device and inode, which two names of one file share; %b counts 512-byte blocks and
    // %P is the path below the root. The doubled backslash leaves the newline escape for find
    // itself to expand.
    find.start(QStringLiteral("find"), {QString::fromStdString(root), QStringLiteral("-xdev"), QStringLiteral("-type"),
                                        QStringLiteral("f"), QStringLiteral("-printf"), QStringLiteral("%D:%i %b %P\\n")});
    find.waitForFinished(60000);
    std::map<QString, FoundFile> files;
    for (const QByteArray& line : find.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Skips the empty piece that split() leaves after the last newline.
        if (fields.size() < 3)
            continue;
        // The first name of an inode creates the entry; further names reach the same one and only
        // add a path.
        FoundFile& f = files[QString::fromUtf8(fields[0])];
        f.bytes = fields[1].toLongLong() * 512;
        // Cut by offset rather than taken from fields[2], so a name with spaces stays whole: in
        // "1:2 8 a b" the path starts at 3 + 1 + 2 = 6 and is "a b".
        f.paths.insert(QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2)));
    }
    return files;
}

TEST(LargestFilesTool, TheTwentyLargestFilesAsFindSeesThem)
{
    TempTree t;
    t.folder("x");
    t.folder("x/y");
    for (int i = 0; i < 30; ++i)   // 30 sizes apart by whole blocks, 16 KiB to 480 KiB
        t.file((i % 3 == 0 ? "x/y/f" : i % 3 == 1 ? "x/f" : "f") + std::to_string(i), std::size_t(16384 * (i + 1)));
    // Both linked files are among the twenty largest (f10 to f29), so a list that counted names
    // instead of inodes would hold them twice and push out f10 and f11.
    t.hardLink("x/y/f27", "link27");
    t.hardLink("f29", "x/link29");
    for (int i = 0; i < 10; ++i)
        t.file("s" + std::to_string(i), 100);

    QProcess tool;
    tool.start(QStringLiteral(ORBISIGHT_SCAN_BIN), {QStringLiteral("--largest"), QStringLiteral("20"), QStringLiteral("--json"),
                                                    QString::fromStdString(t.root())});
    tool.waitForFinished(60000);
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    EXPECT_EQ(out.value(QStringLiteral("path")).toString(), QString::fromStdString(t.root()));
    const QJsonArray listed = out.value(QStringLiteral("files")).toArray();

    std::map<QString, FoundFile> found = findFiles(t.root());
    std::vector<FoundFile> expected;
    for (auto& [inode, f] : found)
        expected.push_back(f);
    // The twenty largest all differ in size, so their order is fixed and the lists can be compared
    // index by index.
    std::sort(expected.begin(), expected.end(), [](const FoundFile& a, const FoundFile& b) { return a.bytes > b.bytes; });
    // Were find to report fewer files, this would pad with entries without paths, which fail the
    // path check below instead of being read out of range.
    expected.resize(20);

    ASSERT_EQ(listed.size(), 20);
    for (int i = 0; i < 20; ++i) {
        const QJsonObject f = listed[i].toObject();
        EXPECT_EQ(f.value(QStringLiteral("size")).toInteger(), expected[std::size_t(i)].bytes) << i;
        // Any name of the inode will do, but it must be relative to the scanned root, as %P prints
        // it.
        EXPECT_TRUE(expected[std::size_t(i)].paths.count(f.value(QStringLiteral("path")).toString()))
            << i << " " << f.value(QStringLiteral("path")).toString().toStdString();
    }
}

TEST(LargestFilesTool, TextSaysSmallFilesAreCountedInTheirFolders)
{
    TempTree t;
    t.file("big", 300'000);
    QProcess tool;
    tool.start(QStringLiteral(ORBISIGHT_SCAN_BIN), {QStringLiteral("--largest"), QStringLiteral("5"), QString::fromStdString(t.root())});
    tool.waitForFinished(60000);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("counted in their folders"))) << out.toStdString();
    // The two leading spaces and the newline right after pin "big" as the end of its line, given
    // relative to the root.
    EXPECT_TRUE(out.contains(QStringLiteral("  big\n"))) << out.toStdString();
}

} // namespace
