/*
 * Checks that a scan survives ScanFile::encode followed by decode, and that bytes the writer would
 * not produce come back as a null tree. The input is either a tree built in memory and encoded,
 * hex that pins the layout of an older version, or first-version records put together by record().
 * Several tests take a good file and cut it, patch it or mutate it at offsets counted from the
 * layout, so a change of field order or width breaks those offsets as well as the hex. The decoded
 * tree has nodes of its own, so expectations look them up again by name instead of reusing
 * pointers from the source tree.
 */
#include "Model/store/ScanFile.h"
#include "Model/tree/DiskOwners.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <random>

namespace {

// Passes a view of the array's memory, so the array has to live until the call returns, which a
// temporary argument does. A refused file gives a null pointer, and the tests use the result as a
// truth value.
std::shared_ptr<FSTree> decode(const QByteArray& bytes)
{
    return ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
}

// fromHex skips characters that are not hex digits, so the spaces are only for reading and joined
// literals need none at the seam.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// One record as the writer lays it out, for files the writer would never make.
QByteArray record(std::uint8_t kind, std::uint32_t children, const QByteArray& name, const QByteArray* title = nullptr)
{
    // The fixed part takes 34 bytes. Counted from the record's start: kind at 0, unreadable byte
    // at 1, size at 2, small size at 10, small count at 18, item count at 22, number of children
    // at 26, name length at 30, and the name from 34. Tests below patch files at these offsets.
    QByteArray r;
    char b8[8], b4[4];
    r += char(kind);
    r += char(0);
    // The length is passed to append because the encoded numbers contain zero bytes, and the
    // conversion fixes the byte order whatever the host's is.
    qToLittleEndian<std::int64_t>(4096, b8); r.append(b8, 8);
    qToLittleEndian<std::int64_t>(0, b8); r.append(b8, 8);
    qToLittleEndian<std::int32_t>(0, b4); r.append(b4, 4);
    qToLittleEndian<std::int32_t>(1, b4); r.append(b4, 4);
    qToLittleEndian<std::uint32_t>(children, b4); r.append(b4, 4);
    qToLittleEndian<std::uint32_t>(std::uint32_t(name.size()), b4); r.append(b4, 4);
    r += name;
    // Null and empty differ: null leaves the title field out, as records below the root need,
    // while an empty array still writes a length of 0, which the root's record needs even without
    // a title.
    if (title) {
        qToLittleEndian<std::uint32_t>(std::uint32_t(title->size()), b4); r.append(b4, 4);
        r += *title;
    }
    return r;
}

// The first byte carries the version, 31 for the first up to 35 for the fifth. Files that start
// with this magic therefore hold bare records, with no inodes, header or tables after them.
const QByteArray magic = hex("31 53 42 4F");
const QByteArray noTitle;

QByteArray sample()
{
    // Seven records on three levels, with a small size on two folders and a name that is not valid
    // UTF-8, so cuts and mutations can land in many kinds of field.
    auto tree = makeTree(dir("/Users/a", {
        dir("Projects", {file("video.mov", 900000), dir("caf\xe9", {file("x", 70000)}, 4096, 3000, 4)}, 4096),
        file("disk.img", 500000), file("same", 500000),
    }, 4096, 12000, 7));
    tree->setTitle(tree->root(), QStringLiteral("a"));
    return ScanFile::encode(*tree->root());
}

// Every node below the root names one entry of its folder.
bool namesStayInside(const FSNode* n)
{
    // The root's own name is not checked, since it is a path such as "/Users/a" and may hold
    // slashes. The parent check also catches a child hung under the wrong folder.
    for (const FSNode* c : n->children()) {
        const auto name = c->rawName();
        if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos || name.find('\0') != name.npos)
            return false;
        if (c->parent() != n || !namesStayInside(c))
            return false;
    }
    return true;
}

} // namespace

TEST(ScanFile, TheSmallestFileOfTheFirstVersionIsFortySevenBytesAndStillReads)
{
    // 4 bytes of magic, 34 of fixed fields, 1 for "/", 4 for the title's length and 4 for "Disk"
    // make 47. This version stores neither inode nor device, so they read as 0 and as absent.
    const QByteArray v1 = hex("31 53 42 4F 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                              "00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 2F 04 00 00 00 44 69 73 6B");
    EXPECT_EQ(v1.size(), 47);
    auto tree = decode(v1);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->rawName(), "/");
    EXPECT_EQ(tree->root()->size(), 4096);
    EXPECT_EQ(tree->root()->title(), QStringLiteral("Disk"));
    EXPECT_EQ(tree->root()->inode(), 0u);
    EXPECT_FALSE(tree->device());
}

TEST(ScanFile, TheSmallestFileIsOneHundredAndNineBytes)
{
    auto tree = makeTree(dir("/", {}, 4096));
    tree->setTitle(tree->root(), QStringLiteral("Disk"));
    tree->root()->setInode(0);   // as an import has it
    // The first 47 bytes are laid out as in the first version except for the leading 35. The rest
    // adds 9 + 4 + 9 + 4 + 8 + 12 + 8 + 4 + 4 = 62 bytes, 109 in all. Empty tables still write
    // their counts, so an empty scan fixes the place of each one.
    const QByteArray expected = hex("35 53 42 4F 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                    "00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 2F 04 00 00 00 44 69 73 6B"
                                    "00 00 00 00 00 00 00 00 00"   // inode 0, no flags
                                    "00 00 00 00"                  // empty header
                                    "00 00 00 00 00 00 00 00 00"   // no device
                                    "00 00 00 00"                  // no links
                                    "00 00 00 00 00 00 00 00"      // nothing saved by sharing
                                    "00 00 00 00 00 00 00 00 00 00 00 00"   // no file of unknown sharing
                                    "00 00 00 00 00 00 00 00"      // no file whose blocks others use
                                    "00 00 00 00"                  // no folder sharing with files not held
                                    "00 00 00 00");                // no folder folded typed files
    EXPECT_EQ(ScanFile::encode(*tree->root()), expected);
    EXPECT_EQ(expected.size(), 109);
    // The fourth version, without the folders sharing with files not held, still reads.
    QByteArray v4 = expected;
    // The last 8 bytes are two counts: folders sharing with files not held, then folded types.
    // Taking out the first of them leaves 105 bytes, the fourth version's layout.
    v4.remove(v4.size() - 8, 4);
    v4[0] = 0x34;
    const auto read = decode(v4);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->diskOwners().unplacedSharing().empty());
    // The same short body under the fifth version's magic is refused: the version decides which
    // tables must be there, and a missing one is not taken as empty.
    EXPECT_FALSE(decode(expected.left(4) + v4.mid(4)));
}

TEST(ScanFile, TheSmallestFileOfTheThirdVersionIsNinetySevenBytesAndStillReads)
{
    const QByteArray v3 = hex("33 53 42 4F 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                              "00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 2F 04 00 00 00 44 69 73 6B"
                              "07 00 00 00 00 00 00 00 00"   // inode 7, no flags
                              "00 00 00 00"                  // empty header
                              "00 00 00 00 00 00 00 00 00"   // no device
                              "00 00 00 00"                  // no links
                              "00 10 00 00 00 00 00 00"      // 4096 saved by sharing
                              "00 00 00 00 00 00 00 00 00 00 00 00"   // no file of unknown sharing
                              "00 00 00 00");                // no folder folded typed files
    EXPECT_EQ(v3.size(), 97);
    auto tree = decode(v3);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->inode(), 7u);
    EXPECT_EQ(tree->sharedBytes().saved(), 4096);
    EXPECT_TRUE(tree->diskOwners().empty());
    // With a record of shared blocks between, it is not a file of the third version.
    QByteArray withOwners = v3;
    // The 8 zero bytes are the two empty counts a fourth-version file has before the folded types.
    // Under the third version's magic they are left over, and leftover bytes fail the load.
    withOwners.insert(v3.size() - 4, hex("00 00 00 00 00 00 00 00"));
    EXPECT_FALSE(decode(withOwners));
}

// The record of which files use shared blocks reads back as it was written: a hard-linked
// file with a name in each folder and two files sharing a stretch, so what deleting each
// folder frees is the same before and after.
TEST(ScanFile, TheRecordOfSharedBlocksReadsBack)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("big", 300000), file("copy", 0)}), dir("b", {file("link", 0)}, 4096, 7000)}));
    FSNode* a = child(tree->root(), "a");
    FSNode* b = child(tree->root(), "b");
    DiskOwners& owners = tree->diskOwners();
    // This file becomes entry 0 of the record, which makes big entry 1 and copy entry 2. The
    // indexes patched further down rely on that order.
    owners.addLinked(11, 7000, 2, b, {b, child(a, "big")});
    const std::uint32_t big = owners.fileOf(21), copy = owners.fileOf(22);
    // The fourth value matches the size the node has in the tree: 300000 for big but 0 for copy,
    // whose 200000 bytes lie wholly in the stretch it shares with big and are counted there.
    owners.file(big) = {21, 300000, 200000, 300000, child(a, "big"), 1, {}};
    owners.file(copy) = {22, 200000, 200000, 0, child(a, "copy"), 1, {}};
    const DiskOwners::Ref refs[] = {{big, 1}, {copy, 1}};
    owners.addStretch(200000, refs);
    owners.built();
    // And b's files share 5000 bytes with files the record does not hold, which may lie in a.
    const std::vector<FSNode*> onlyA{a};
    const std::int64_t freedWithout = owners.freedIfDeleted(onlyA);
    // Puts the record's own content back with one addition, the 5000 bytes of b's sharing that
    // have no known partner.
    ASSERT_TRUE(owners.restore(owners.files(), owners.stretches(), owners.refs(), {{b, 5000}}));
    // Deleting a alone can't promise those 5000 bytes, because b may still use them, so the
    // estimate drops by exactly that amount.
    EXPECT_EQ(owners.freedIfDeleted(onlyA), freedWithout - 5000);

    const QByteArray bytes = ScanFile::encode(*tree, {}).bytes;
    auto back = decode(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->diskOwners().files().size(), 3u);
    EXPECT_EQ(back->diskOwners().files()[0].names,
              (std::vector<FSNode*>{child(back->root(), "b"), child(child(back->root(), "a"), "big")}));
    EXPECT_EQ(back->diskOwners().files()[2].carrier, child(child(back->root(), "a"), "copy"));
    ASSERT_EQ(back->diskOwners().unplacedSharing().size(), 1u);
    EXPECT_EQ(back->diskOwners().unplacedSharing()[0].folder, child(back->root(), "b"));
    EXPECT_EQ(back->diskOwners().unplacedSharing()[0].bytes, 5000);
    for (const char* name : {"a", "b"}) {
        std::vector<FSNode*> before{child(tree->root(), name)}, after{child(back->root(), name)};
        EXPECT_EQ(back->diskOwners().freedIfDeleted(after), owners.freedIfDeleted(before)) << name;
    }
    std::vector<FSNode*> both{child(back->root(), "a"), child(back->root(), "b")};
    EXPECT_EQ(back->diskOwners().freedIfDeleted(both), both[0]->size() + both[1]->size());   // nothing outside shares
    // Encoding the decoded tree again must give identical bytes, which would also show a
    // difference in a field that no expectation above looks at.
    EXPECT_EQ(ScanFile::encode(*back, {}).bytes, bytes);
    for (qsizetype n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decode(bytes.left(n))) << "cut at " << n;

    // A reference to no file, or a place beyond the records, makes the load fail. The
    // record ends before b's unplaced sharing and the kinds' count: its last reference is the
    // copy's (file 2).
    const qsizetype unplaced = 4 + 4 + 8;
    QByteArray bad = bytes;
    // Going back from the end: 4 for the kinds' count, 16 for the unplaced sharing, 8 for the last
    // reference, which starts with its file index. Files 0 to 2 exist, so 3 is the first index out
    // of range.
    qToLittleEndian(std::uint32_t(3), bad.data() + bad.size() - 4 - unplaced - 8);
    EXPECT_FALSE(decode(bad));
    bad = bytes;
    // Before the unplaced sharing lie 32 bytes of stretches: a count of 4, one stretch of 8 + 4,
    // and two references of 8. The file entries end just before that, and copy's carrier starts
    // the last 12 bytes of its entry.
    const qsizetype carrierOfCopy = bad.size() - 4 - unplaced - (4 + 8 + 4 + 2 * 8) - (4 + 4 + 4);
    qToLittleEndian(std::uint32_t(99), bad.data() + carrierOfCopy);
    EXPECT_FALSE(decode(bad));
    bad = bytes;
    // Steps back over the kinds' count and the 8 bytes of shared size to reach the folder index of
    // the only unplaced entry.
    qToLittleEndian(std::uint32_t(99), bad.data() + bad.size() - 4 - 8 - 4);
    EXPECT_FALSE(decode(bad));
}

// Two files shared a stretch with a user the record no longer places (one a folder walked
// again could not tell); once both are deleted, the record left still saves and loads.
TEST(ScanFile, ARecordLeftWithOnlyAnUnplacedUserStillLoads)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("x", 100000), file("y", 0)}), dir("b", {file("z", 80000)})}));
    FSNode* a = child(tree->root(), "a");
    DiskOwners& owners = tree->diskOwners();
    // The third file has no id, size or carrier: it stands for a user of the stretch whose place
    // is unknown. It can't be deleted along with a, so its reference outlives those of x and y.
    std::vector<DiskOwners::File> files{{21, 100000, 100000, 100000, child(a, "x"), 1, {}},
                                        {22, 100000, 100000, 0, child(a, "y"), 1, {}},
                                        {0, 0, 0, 0, nullptr, 1, {}}};
    // 100000 bytes whose users are the three references starting at index 0.
    std::vector<DiskOwners::Stretch> stretches{{100000, 0, 3}};
    std::vector<DiskOwners::Ref> refs{{0, 1}, {1, 1}, {2, 1}};
    ASSERT_TRUE(owners.restore(files, stretches, refs));
    std::vector<FSNode*> gone{a};
    // The folder leaves the tree first and the record is told afterwards. The root's size compared
    // at the end is therefore the one without a.
    a->detach();
    owners.forget(gone, *tree);
    for (const DiskOwners::File& f : owners.files())
        EXPECT_GE(f.sharedRefs, 0);
    const auto back = decode(ScanFile::encode(*tree, {}).bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->root()->size(), tree->root()->size());
}

TEST(ScanFile, TheSmallestFileOfTheSecondVersionIsSeventyThreeBytesAndStillReads)
{
    // The first version's 47 bytes plus 9 for inode and flags, 4 for the header, 9 for the device
    // and 4 for the links make 73. Tables that came later read as empty.
    const QByteArray v2 = hex("32 53 42 4F 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                              "00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 2F 04 00 00 00 44 69 73 6B"
                              "07 00 00 00 00 00 00 00 00"   // inode 7, no flags
                              "00 00 00 00"                  // empty header
                              "00 00 00 00 00 00 00 00 00"   // no device
                              "00 00 00 00");                // no links
    EXPECT_EQ(v2.size(), 73);
    auto tree = decode(v2);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->root()->inode(), 7u);
    EXPECT_EQ(tree->root()->title(), QStringLiteral("Disk"));
    EXPECT_EQ(tree->folderTypes().size(), 0u);
}

TEST(ScanFile, TheKindsOfWhatFoldersFoldedReadBack)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("big", 300000)}, 4096, 9000), dir("b", {}, 4096, 5000)}));
    TypeCounts a, b;
    // The kinds add up to each folder's small size: 6000 + 3000 = 9000 for a, and 5000 for b.
    a.add(FileType::video, 6000);
    a.add(FileType::code, 3000, 2);
    b.add(FileType::audio, 5000);
    tree->folderTypes().setFolded(child(tree->root(), "a"), a);
    tree->folderTypes().setFolded(child(tree->root(), "b"), b);
    const auto back = decode(ScanFile::encode(*tree, {}).bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->folderTypes().folded(child(back->root(), "a")), a);
    EXPECT_EQ(back->folderTypes().folded(child(back->root(), "b")), b);
    EXPECT_TRUE(back->folderTypes().folded(back->root()).empty());
    // An entry for a record the file does not hold makes the load fail.
    QByteArray bad = ScanFile::encode(*tree, {}).bytes;
    // The entries close the file, each a 4-byte record index followed by 96 bytes of counts. Two
    // of them take 200 bytes, so the first index sits 200 bytes before the end.
    const qsizetype firstEntry = bad.size() - 2 * (4 + 96);
    qToLittleEndian(std::uint32_t(99), bad.data() + firstEntry);
    EXPECT_FALSE(decode(bad));
}

TEST(ScanFile, InodesLinksTheDeviceAndTheHeaderReadBack)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("big", 30000)}), dir("b", {file("big-link", 0)})}));
    // The device and the root's inode both have their top bit set, so a value narrowed to 32 bits
    // or passed through a signed type on the way would show.
    tree->setDevice(std::uint64_t(0xFFFF'0000'1234'5678));
    child(child(tree->root(), "a"), "big")->setInode(77);
    FSNode* link = child(child(tree->root(), "b"), "big-link");
    link->setInode(77);
    link->setExtraLink(true);
    tree->root()->setInode(std::uint64_t(1) << 63);
    tree->hardLinks().emplace(77, "a/big");
    // The header text is 13 bytes and asks for 40 spare ones, which gives the block a room of 53.
    const ScanFile::Encoding e = ScanFile::encode(*tree, {"{\"path\":\"/r\"}", 40});
    ASSERT_FALSE(e.problem);
    auto copy = decode(e.bytes);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->device(), tree->device());
    EXPECT_EQ(copy->root()->inode(), std::uint64_t(1) << 63);
    EXPECT_EQ(child(child(copy->root(), "a"), "big")->inode(), 77u);
    EXPECT_FALSE(child(child(copy->root(), "a"), "big")->extraLink());
    EXPECT_TRUE(child(child(copy->root(), "b"), "big-link")->extraLink());
    EXPECT_EQ(copy->hardLinks(), tree->hardLinks());
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(e.bytes.constData()), std::size_t(e.bytes.size()));
    EXPECT_EQ(ScanFile::header(bytes), QByteArray("{\"path\":\"/r\"}"));
    // The header is rewritten in place, longer, within its room.
    QByteArray patched = e.bytes;
    // The new text takes 22 of the 53 bytes. The block fills the same space as the old one, so
    // nothing after it moves and the file keeps its length.
    const auto block = ScanFile::headerBlock("{\"path\":\"/r\",\"more\":1}", 13 + 40);
    ASSERT_TRUE(block);
    patched.replace(qsizetype(e.headerAt), block->size(), *block);
    EXPECT_EQ(patched.size(), e.bytes.size());
    EXPECT_TRUE(decode(patched));
    EXPECT_EQ(ScanFile::header({reinterpret_cast<const std::byte*>(patched.constData()), std::size_t(patched.size())}),
              QByteArray("{\"path\":\"/r\",\"more\":1}"));
    // One byte more than the room is refused, since a longer block would overwrite the data behind
    // the header.
    EXPECT_FALSE(ScanFile::headerBlock(QByteArray(54, 'x'), 53));
}

TEST(ScanFile, ATreeReadsBackAsItWasWritten)
{
    auto original = makeTree(dir("/Users/a", {
        dir("Projects", {file("video.mov", 900000), dir("caf\xe9", {file("x", 70000)}, 4096, 3000, 4)}, 4096),
        file("disk.img", 500000), file("same", 500000),
    }, 4096, 12000, 7));
    FSNode* projects = child(original->root(), "Projects");
    child(projects, "caf\xe9")->setUnreadable(true);
    original->setTitle(original->root(), QStringLiteral("Documents"));
    FSNode* hidden = original->makeNode("hidden space", 10, FSNode::Kind::hidden, original->root());
    original->insertChild(original->root(), hidden, original->root()->children().size());

    auto copy = decode(ScanFile::encode(*original->root()));
    ASSERT_TRUE(copy);
    // A std::function because the lambda has to call itself. Children are compared by index, so
    // their order must survive too, including that of the two files of equal size.
    std::function<void(const FSNode*, const FSNode*)> same = [&](const FSNode* a, const FSNode* b) {
        EXPECT_EQ(a->rawName(), b->rawName());
        EXPECT_EQ(a->kind(), b->kind());
        EXPECT_EQ(a->size(), b->size());
        EXPECT_EQ(a->smallSize(), b->smallSize());
        EXPECT_EQ(a->smallCount(), b->smallCount());
        EXPECT_EQ(a->itemCount(), b->itemCount());
        EXPECT_EQ(a->unreadable(), b->unreadable());
        EXPECT_FALSE(b->detached());
        ASSERT_EQ(a->children().size(), b->children().size());
        for (std::size_t i = 0; i < a->children().size(); ++i) {
            EXPECT_EQ(b->children()[i]->parent(), b);
            EXPECT_FALSE(b->children()[i]->title());
            same(a->children()[i], b->children()[i]);
        }
    };
    same(original->root(), copy->root());
    EXPECT_EQ(copy->root()->title(), QStringLiteral("Documents"));
    EXPECT_EQ(copy->root()->children().back()->kind(), FSNode::Kind::hidden);
    // The name's byte e9 is not valid UTF-8 by itself, so the path comes back right only if names
    // are kept as raw bytes and not converted through text.
    EXPECT_EQ(child(copy->root(), "Projects")->children()[1]->nativePath(), "/Users/a/Projects/caf\xe9");
}

TEST(ScanFile, DetachedNodesAreNotWritten)
{
    auto tree = makeTree(dir("/r", {file("gone", 70000), file("kept", 80000)}));
    child(tree->root(), "gone")->detach();
    auto copy = decode(ScanFile::encode(*tree->root()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(names(copy->root()), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(copy->root()->size(), 80000);
}

TEST(ScanFile, TitlesAndOddBytesReadAsTheRulesSay)
{
    const QByteArray empty;
    auto untitled = decode(magic + record(0, 0, "/", &empty));
    ASSERT_TRUE(untitled);
    EXPECT_FALSE(untitled->root()->title());

    // Kind 7 is none that the writer uses and reads as a plain file; an unreadable byte of 2
    // counts as set, like any value but 0.
    QByteArray odd = magic + record(0, 1, "/", &empty) + record(7, 0, "f");
    odd[4 + 1] = 2;   // the root's unreadable byte
    auto tree = decode(odd);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->root()->unreadable());
    EXPECT_EQ(tree->root()->children()[0]->kind(), FSNode::Kind::file);
}

TEST(ScanFile, EveryTruncationLoadsNothing)
{
    const QByteArray whole = sample();
    ASSERT_TRUE(decode(whole));
    // Even a file short of its last byte must fail, so a partly written file can't pass for a
    // smaller scan.
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(decode(whole.left(n))) << "cut at " << n;
    EXPECT_FALSE(decode(hex("31 53 42 50") + whole.mid(4)));   // wrong magic
}

TEST(ScanFile, ImpossibleCountsAndUnsafeNamesFailTheLoad)
{
    const QByteArray title;
    EXPECT_FALSE(decode(magic + record(0, 50'000'001, "/", &title)));
    // Claims fifty million children with a single record behind it, so the count alone must not be
    // believed.
    EXPECT_FALSE(decode(magic + record(0, 50'000'000, "/", &title) + record(1, 0, "only one")));
    // The explicit length keeps the zero byte and what follows it; without it the literal would
    // end at "/a". The root may contain slashes but no zero byte.
    EXPECT_FALSE(decode(magic + record(0, 0, QByteArray("/a\0b", 4), &title)));
    for (const QByteArray& bad : {QByteArray(""), QByteArray("."), QByteArray(".."), QByteArray("a/b"),
                                  QByteArray("../../etc"), QByteArray("a\0b", 3)})
        EXPECT_FALSE(decode(magic + record(0, 1, "/", &title) + record(1, 0, bad))) << bad.toHex().constData();
    // Only the exact names "." and ".." are refused, not names that merely begin with dots.
    EXPECT_TRUE(decode(magic + record(0, 1, "/", &title) + record(1, 0, "..a")));
}

TEST(ScanFile, NestingBeyondTheLimitFailsWithoutExhaustingTheStack)
{
    const QByteArray title;
    // Builds depth folders below the root, depth + 1 records in all; the last one has no children,
    // so each chain is complete and only its depth can make it fail.
    auto chain = [&](int depth) {
        QByteArray bytes = magic + record(0, depth > 0 ? 1 : 0, "/", &title);
        for (int d = 1; d <= depth; ++d)
            bytes += record(0, d < depth ? 1 : 0, "d");
        return bytes;
    };
    EXPECT_TRUE(decode(chain(ScanFile::maxDepth)));
    EXPECT_FALSE(decode(chain(ScanFile::maxDepth + 1)));
    EXPECT_FALSE(decode(chain(200000)));
}

TEST(ScanFile, MutatedFilesLoadAsNothingOrAsATreeThatStaysInside)
{
    const QByteArray whole = sample();
    // The fixed seed gives the same 5000 mutations on each run, so a failure can be repeated.
    std::mt19937 random(20261216);
    int loaded = 0;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes = whole;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // The modulo never meets an empty array: at most 4 changes remove at most 8 bytes
            // each, 32 together, and the sample's seven records alone take more than 200.
            const auto at = qsizetype(random() % std::uint32_t(bytes.size()));
            switch (random() % 3) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes.remove(at, 1 + qsizetype(random() % 8)); break;
            default: bytes.insert(at, char(random())); break;
            }
        }
        if (auto tree = decode(bytes)) {
            ++loaded;
            EXPECT_TRUE(namesStayInside(tree->root()));
        }
    }
    EXPECT_GT(loaded, 0);   // some mutations only touch sizes and still load
}

TEST(ScanFile, WhatNoWriterWritesIsRefused)
{
    const QByteArray title;
    const QByteArray v2 = sample();
    ASSERT_TRUE(decode(v2));
    // Overwrites 4 bytes of a copy; the leading 4 in the offsets below skips the magic. For the
    // negative size, 2 + 4 is the upper half of the little-endian size, where 0x80000000 sets the
    // sign bit.
    auto withCount = [](QByteArray bytes, int at, std::int32_t value) {
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    const QByteArray v1Root = magic + record(0, 0, "/", &title);
    ASSERT_TRUE(decode(v1Root));
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case is built on bytes that load when left alone or differs from them in one respect,
    // so a refusal points at the rule named in its text. Names clash across kinds as well: in the
    // deeper case one "a" is a folder and the other a file.
    const Case cases[] = {
        {"bytes after the links", v2 + "x"},
        {"bytes after the root's last record of a first-version file", v1Root + "x"},
        {"a valid root followed by a long run of zeros", v1Root + QByteArray(1 << 20, '\0')},
        {"zeros after a second-version file", v2 + QByteArray(4096, '\0')},
        {"two siblings of one name", magic + record(0, 2, "/", &title) + record(1, 0, "a") + record(1, 0, "a")},
        {"two folders of one name deeper down",
         magic + record(0, 1, "/", &title) + record(0, 2, "d") + record(0, 0, "a") + record(1, 0, "a")},
        {"more children than the file can hold", withCount(v1Root, 4 + 26, 1000)},
        {"a name longer than the file", withCount(v1Root, 4 + 30, 0x7FFFFFFF)},
        {"a negative size", withCount(v1Root, 4 + 2 + 4, std::int32_t(0x80000000))},
        {"a negative small count", withCount(v1Root, 4 + 18, -1)},
        {"a negative item count", withCount(v1Root, 4 + 22, -5)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decode(c.bytes)) << c.what;
    // Hidden space is no entry of its folder: a folder may hold one of the same name.
    EXPECT_TRUE(decode(magic + record(0, 2, "/", &title) + record(0, 0, "hidden space") + record(2, 0, "hidden space")));
}

namespace {

// A chain of `depth` folders below "/r", built without recursion.
std::shared_ptr<FSTree> chainTree(int depth)
{
    auto tree = FSTree::make();
    FSNode* n = tree->makeNode("/r", 4096, FSNode::Kind::dir, nullptr);
    tree->setRoot(n);
    // Each new folder becomes the only child of the one before, so the depth counts the folders
    // below the root, the same way maxDepth does.
    for (int d = 0; d < depth; ++d) {
        FSNode* c = tree->makeNode("d", 4096, FSNode::Kind::dir, n);
        tree->setChildren(n, std::span<FSNode* const>(&c, 1));
        n = c;
    }
    return tree;
}

} // namespace

TEST(ScanFile, ATreeTooDeepIsRefusedBeforeWritingAndOneWithinTheLimitReadsBack)
{
    for (int depth : {5000, 150000}) {
        const ScanFile::Encoding e = ScanFile::encode(*chainTree(depth), {});
        EXPECT_TRUE(e.bytes.isEmpty()) << depth;
        ASSERT_TRUE(e.problem) << depth;
        EXPECT_EQ(*e.problem, QStringLiteral("the scan is nested deeper than 4,096 folders and cannot be saved"));
        // This overload returns only bytes and has no place for a problem, so an empty array is
        // the one sign of refusal.
        EXPECT_TRUE(ScanFile::encode(*chainTree(depth)->root()).isEmpty());
    }
    const ScanFile::Encoding deepest = ScanFile::encode(*chainTree(ScanFile::maxDepth), {});
    ASSERT_FALSE(deepest.problem);
    auto copy = decode(deepest.bytes);
    ASSERT_TRUE(copy);
    int depth = 0;
    // Goes down through first children, counting folders below the root. Together with the check
    // of maxDepth + 1 above it shows that writer and reader share one limit: what can be saved can
    // be loaded.
    for (const FSNode* n = copy->root(); !n->children().empty(); n = n->children()[0])
        ++depth;
    EXPECT_EQ(depth, ScanFile::maxDepth);
}

TEST(ScanFile, CollectedNodesAreWrittenInTheirPlaces)
{
    // With their own 10 bytes a is 160 and b is 130, so the order by size is a, b, c. Without x
    // and b, a falls to 60 and c, at 125, comes first.
    auto tree = makeTree(dir("/r", {
        dir("a", {file("x", 100), file("y", 50)}, 10),
        dir("b", {file("z", 120)}, 10),
        file("c", 125),
    }));
    const QByteArray whole = ScanFile::encode(*tree, {}).bytes;
    FSNode* a = child(tree->root(), "a");
    FSNode* x = child(a, "x");
    FSNode* b = child(tree->root(), "b");
    x->detach();
    b->detach();
    const std::vector<FSNode*> collected{x, b};
    // The collected nodes are still detached here. The writer has to restore both the sizes and
    // the order they had, since a falls behind c without x, and only then do the bytes match.
    EXPECT_EQ(ScanFile::encode(*tree, {}, collected).bytes, whole);
    // Without them the file is the tree on screen.
    auto without = decode(ScanFile::encode(*tree, {}).bytes);
    ASSERT_TRUE(without);
    EXPECT_EQ(names(without->root()), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(without->root()->size(), tree->root()->size());
    // Put back, the tree writes the file it wrote before it was collected.
    x->reattach();
    b->reattach();
    EXPECT_EQ(ScanFile::encode(*tree, {}).bytes, whole);
}

// A scan that counted shared extents once keeps what each item shares and what the scan
// saved; every truncation of it loads nothing; a record that shares nothing carries no
// shared bytes.
TEST(ScanFile, SharedBytesReadBackFromTheThirdVersionOn)
{
    auto tree = makeTree(dir("/r", {dir("a", {file("big", 30000)}), dir("b", {file("copy", 0)})}));
    // The same tree and header without any sharing give a baseline, so the difference in length
    // comes from the shared bytes alone.
    const ScanFile::Encoding plain = ScanFile::encode(*tree, {"{}", 0});
    EXPECT_EQ(plain.bytes.left(4), hex("35 53 42 4F"));
    FSNode* copy = child(child(tree->root(), "b"), "copy");
    tree->sharedBytes().add(copy, 30000);
    // The folder gets its amount by hand as well; the root gets none, so just two items are
    // recorded.
    tree->sharedBytes().add(copy->parent(), 30000);
    tree->sharedBytes().setSaved(30000);
    tree->sharedBytes().setUnknown(2, 8192);
    const ScanFile::Encoding e = ScanFile::encode(*tree, {"{}", 0});
    EXPECT_EQ(e.bytes.left(4), hex("35 53 42 4F"));
    // Only the two items that share carry 8 more bytes each. The saved total and the unknown files
    // have fixed fields that are written even when zero, so they add nothing to the length.
    EXPECT_EQ(e.bytes.size(), plain.bytes.size() + 2 * 8);
    auto read = decode(e.bytes);
    ASSERT_TRUE(read);
    const SharedBytes& shared = read->sharedBytes();
    EXPECT_EQ(shared.of(child(child(read->root(), "b"), "copy")), 30000);
    EXPECT_EQ(shared.of(child(read->root(), "b")), 30000);
    EXPECT_EQ(shared.of(child(read->root(), "a")), 0);
    EXPECT_EQ(shared.all().size(), 2u);
    EXPECT_EQ(shared.saved(), 30000);
    EXPECT_EQ(shared.unknownFiles(), 2);
    EXPECT_EQ(shared.unknownBytes(), 8192);
    for (qsizetype n = 0; n < e.bytes.size(); ++n)
        EXPECT_FALSE(decode(e.bytes.left(n))) << "cut at " << n;
}
