// Files by kind: the table of extensions, and every folder's breakdown, which adds up to the
// folder's size and follows collecting and a folder walked again.
#include "Model/tree/FileTypes.h"
#include "Model/tree/Subtrees.h"
#include "Model/tree/TypeBreakdown.h"
#include "Model/walk/Scanner.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The tree is shared, so it outlives the local scanner that built it.
std::shared_ptr<FSTree> scan(const std::string& path)
{
    Scanner scanner(QString::fromStdString(path));
    return scanner.run().tree;
}

// The node keeps no kinds of what was folded into it; those come from the side table, so `tree`
// must be the one that `n` belongs to.
TypeCounts breakdown(const FSTree& tree, const FSNode* n)
{
    return TypeBreakdown::of(*n, tree.folderTypes());
}

// Checks two ways of counting against each other below `n`: a breakdown taken node by node, and
// TypeTotals worked out once for the whole tree. The totals are built afresh on entry, so call
// this again after a change to the tree. The const_cast is there because the node list is of
// mutable nodes; nothing is changed here.
void expectAddsUp(const FSTree& tree, const FSNode* n)
{
    const TypeTotals totals(*tree.root(), tree.folderTypes());
    for (FSNode* f : allNodes(const_cast<FSNode*>(n))) {
        EXPECT_EQ(breakdown(tree, f).total(), f->size()) << f->path().toStdString();
        if (f->isDir())
            EXPECT_EQ(totals.of(f), breakdown(tree, f)) << f->path().toStdString();
    }
}

}   // namespace

TEST(FileTypes, TableOfNames)
{
    // Between them the names cover upper and mixed case, a double extension that goes by its last
    // part, whole names without a dot (Makefile, core), a leading dot that starts no extension, a
    // dot with nothing after it, an overlong extension and bytes that are not valid UTF-8.
    const std::pair<const char*, FileType> cases[] = {
        {"holiday.MP4", FileType::video},     {"film.mkv", FileType::video},      {"song.flac", FileType::audio},
        {"track.Mp3", FileType::audio},       {"IMG_0001.JPG", FileType::pictures}, {"scan.png", FileType::pictures},
        {"thesis.pdf", FileType::documents},  {"notes.txt", FileType::documents}, {"backup.tar.gz", FileType::archives},
        {"debian.iso", FileType::archives},   {"disk.qcow2", FileType::archives}, {"main.cpp", FileType::code},
        {"app.ts", FileType::code},           {"Makefile", FileType::code},       {"main.o", FileType::caches},
        {"mod.pyc", FileType::caches},        {"core", FileType::caches},         {"build.log", FileType::caches},
        {"README", FileType::other},          {".bashrc", FileType::other},       {"trailing.", FileType::other},
        {"x.averyveryverylongextension", FileType::other},
        {"no_dot_at_all", FileType::other},   {"weird.\xff\xfe", FileType::other},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(FileTypes::of(name), type) << name;
    for (FileType t : FileTypes::all)
        EXPECT_FALSE(FileTypes::label(t).isEmpty());
}

TEST(FileTypes, EveryFolderAddsUpToItsSizeAndSmallFilesKeepTheirKind)
{
    TempTree t;
    t.folder("media");
    t.file("media/film.mkv", 300000);     // a node of its own
    t.file("media/clip.mp4", 4000);       // folded into media
    t.file("media/song.mp3", 8000);
    t.folder("media/tiny");               // a folder folded whole into media
    t.file("media/tiny/a.jpg", 2000);
    t.file("media/tiny/b.c", 100);
    t.file("readme.txt", 500);
    t.symlink("media/film.mkv", "link.mkv");   // not a file: "other"
    const auto tree = scan(t.root());
    ASSERT_TRUE(tree);
    FSNode* media = child(tree->root(), "media");
    ASSERT_TRUE(media);
    ASSERT_EQ(media->children().size(), 1u);   // film.mkv alone
    const TypeCounts m = breakdown(*tree, media);
    EXPECT_EQ(m.bytesOf(FileType::video), t.allocated("media/film.mkv") + t.allocated("media/clip.mp4"));
    EXPECT_EQ(m.filesOf(FileType::video), 2);
    EXPECT_EQ(m.bytesOf(FileType::audio), t.allocated("media/song.mp3"));
    EXPECT_EQ(m.bytesOf(FileType::pictures), t.allocated("media/tiny/a.jpg"));
    EXPECT_EQ(m.filesOf(FileType::code), 1);
    // A folder's own blocks count as "other", and the folded folder tiny still contributes its
    // own, so the kinds can add up to the folder's full size.
    EXPECT_EQ(m.bytesOf(FileType::other), t.allocated("media") + t.allocated("media/tiny"));
    EXPECT_EQ(m.largest(), FileType::video);
    const TypeCounts top = breakdown(*tree, tree->root());
    // readme.txt is folded into the root itself, so its kind has to come from the root's own entry
    // in the side table.
    EXPECT_EQ(top.filesOf(FileType::documents), 1);
    EXPECT_EQ(top.filesOf(FileType::video), 2);   // the link to the film is no video
    expectAddsUp(*tree, tree->root());
}

TEST(FileTypes, BreakdownFollowsCollectingAndAFolderWalkedAgain)
{
    TempTree t;
    t.folder("a");
    t.file("a/big.iso", 200000);
    t.file("a/small.zip", 3000);
    t.folder("b");
    t.file("b/clip.mp4", 5000);
    t.file("b/big.bin", 100000);
    const auto tree = scan(t.root());
    ASSERT_TRUE(tree);
    const std::int64_t archives = breakdown(*tree, tree->root()).bytesOf(FileType::archives);
    EXPECT_EQ(archives, t.allocated("a/big.iso") + t.allocated("a/small.zip"));

    FSNode* a = child(tree->root(), "a");
    // Detaching must take away both kinds of share at once: big.iso, which has a node, and
    // small.zip, which exists only as folded bytes of a.
    a->detach();
    EXPECT_EQ(breakdown(*tree, tree->root()).bytesOf(FileType::archives), 0);
    expectAddsUp(*tree, tree->root());
    a->reattach();
    EXPECT_EQ(breakdown(*tree, tree->root()).bytesOf(FileType::archives), archives);

    // b gains a small video and loses its bin; walked again, its kinds follow.
    t.file("b/other.webm", 6000);
    ASSERT_EQ(::unlink(t.at("b/big.bin").c_str()), 0);
    const auto walked = scan(t.at("b"));
    ASSERT_TRUE(walked);
    // The walked folder is a tree with its own side table. Both videos in b are folded, so their
    // kinds survive the swap only if that table's entries come across with the nodes.
    replaceSubtree(*tree, child(tree->root(), "b"), *walked);
    const TypeCounts top = breakdown(*tree, tree->root());
    EXPECT_EQ(top.bytesOf(FileType::video), t.allocated("b/clip.mp4") + t.allocated("b/other.webm"));
    EXPECT_EQ(top.filesOf(FileType::video), 2);
    expectAddsUp(*tree, tree->root());
}

// The side table gives back exactly what each folder folded, whatever the numbers (the
// largest a folder can fold, one kind or all of them), in whatever order folders come, and
// a folder set twice reads back the sum.
TEST(FileTypes, FoldedKindsComeBackExactly)
{
    auto tree = FSTree::make();
    std::vector<FSNode*> folders;
    for (int i = 0; i < 5000; ++i)
        folders.push_back(tree->makeNode("d" + std::to_string(i), 0, FSNode::Kind::dir, nullptr));
    // The bits of i pick the kinds. For 5, binary 101, kind 0 gets 20480 bytes in 1 file and kind
    // 2 gets 20482 bytes in 3 files. Multiples of 7 use sizes just above 2^62 and multiples of 11
    // the largest 32-bit count, so narrowed storage would show.
    const auto countsOf = [](int i) {
        TypeCounts c;
        for (int t = 0; t < fileTypeCount; ++t)
            if ((i >> t) & 1)
                c.add(FileType(t), i % 7 == 0 ? (std::int64_t(1) << 62) + i : std::int64_t(i) * 4096 + t,
                      i % 11 == 0 ? std::numeric_limits<std::int32_t>::max() : t + 1);
        return c;
    };
    FolderTypes table;
    // Odd folders go in from the last to the first, then even ones land between them, so a table
    // relying on ascending order would fail.
    for (int i = 4999; i >= 0; i -= 2)
        table.setFolded(folders[std::size_t(i)], countsOf(i));
    for (int i = 0; i < 5000; i += 2)
        table.setFolded(folders[std::size_t(i)], countsOf(i));
    // Folder 3 already holds kinds 0 and 1. Adding the counts of 5 makes kind 0 12288 + 20480 =
    // 32768 bytes in 2 files, and brings in kind 2, which it did not have.
    table.setFolded(folders[3], countsOf(5));
    for (int i = 0; i < 5000; ++i) {
        TypeCounts expected = countsOf(i);
        if (i == 3)
            expected += countsOf(5);
        ASSERT_EQ(table.folded(folders[std::size_t(i)]), expected) << i;
    }
    // With eight kinds, a multiple of 256 has none of the low eight bits set. From 0 to 4864 there
    // are 20 such folders, and setting empty counts must not make an entry.
    EXPECT_EQ(table.size(), 5000u - 20u);   // every 256th folded nothing
    EXPECT_TRUE(table.folded(tree->root()).empty());
}
