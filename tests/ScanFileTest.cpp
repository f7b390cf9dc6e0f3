/*
 * Checks the binary scan file format from both sides: trees are encoded and decoded again, and
 * hand-built or spoilt bytes are given to the decoder. Well-formed input comes from `makeTree` and
 * `ScanFile::encode`, while `record` lays out single records whose counts and names may be false.
 * Both kinds go through the local `decode`, where a null tree means that the file was refused. A
 * file is the magic followed by records in depth-first order, a folder before its children, with a
 * title on the root's record alone.
 */
#include "Model/ScanFile.h"
#include "TestTrees.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <random>

namespace {

std::shared_ptr<FSTree> decode(const QByteArray& bytes)
{
    // The reader gets a view of the array's memory rather than a copy, so `bytes` has to stay
    // alive during the call.
    return ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
}

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// One record as the writer lays it out, for files the writer would never make.
QByteArray record(std::uint8_t kind, std::uint32_t children, const QByteArray& name, const QByteArray* title = nullptr)
{
    // The fixed part is 34 bytes: two single bytes, two 8-byte numbers and four 4-byte ones, all
    // little-endian. The name follows without a terminator.
    QByteArray r;
    char b8[8], b4[4];
    r += char(kind);
    r += char(0);
    qToLittleEndian<std::int64_t>(4096, b8); r.append(b8, 8);
    qToLittleEndian<std::int64_t>(0, b8); r.append(b8, 8);
    qToLittleEndian<std::int32_t>(0, b4); r.append(b4, 4);
    qToLittleEndian<std::int32_t>(1, b4); r.append(b4, 4);
    // Written as the caller claims it, without regard to the records that really follow, which
    // lets a test promise children that never come.
    qToLittleEndian<std::uint32_t>(children, b4); r.append(b4, 4);
    qToLittleEndian<std::uint32_t>(std::uint32_t(name.size()), b4); r.append(b4, 4);
    r += name;
    // A null pointer leaves the title field out, as below the root; a pointer to an empty array
    // still writes a length of zero, which the root's record needs.
    if (title) {
        qToLittleEndian<std::uint32_t>(std::uint32_t(title->size()), b4); r.append(b4, 4);
        r += *title;
    }
    return r;
}

const QByteArray magic = hex("31 53 42 4F");
const QByteArray noTitle;

QByteArray sample()
{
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
    for (const FSNode* c : n->children()) {
        const auto name = c->rawName();
        // Names are stored with their length, so a zero byte can sit inside one and has to be
        // looked for. The root is not checked here, since its name is a whole path with slashes.
        if (name.empty() || name == "." || name == ".." || name.find('/') != name.npos || name.find('\0') != name.npos)
            return false;
        if (c->parent() != n || !namesStayInside(c))
            return false;
    }
    return true;
}

} // namespace

TEST(ScanFile, TheSmallestFileIsFortySevenBytes)
{
    auto tree = makeTree(dir("/", {}, 4096));
    tree->setTitle(tree->root(), QStringLiteral("Disk"));
    // 4 bytes of magic, 34 of fixed fields, 1 for the name "/", 4 for the title's length and 4 for
    // "Disk" make 47.
    const QByteArray expected = hex("31 53 42 4F 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                    "00 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 2F 04 00 00 00 44 69 73 6B");
    EXPECT_EQ(ScanFile::encode(*tree->root()), expected);
    EXPECT_EQ(expected.size(), 47);
}

TEST(ScanFile, ATreeReadsBackAsItWasWritten)
{
    auto original = makeTree(dir("/Users/a", {
        dir("Projects", {file("video.mov", 900000), dir("caf\xe9", {file("x", 70000)}, 4096, 3000, 4)}, 4096),
        file("disk.img", 500000), file("same", 500000),
    }, 4096, 12000, 7));
    FSNode* projects = child(original->root(), "Projects");
    // The name holds a lone 0xE9 byte, which is not valid UTF-8, so this folder tests the flag and
    // the raw bytes of a name together.
    child(projects, "caf\xe9")->setUnreadable(true);
    original->setTitle(original->root(), QStringLiteral("Documents"));
    FSNode* hidden = original->makeNode("hidden space", 10, FSNode::Kind::hidden, original->root());
    original->insertChild(original->root(), hidden, original->root()->children().size());

    auto copy = decode(ScanFile::encode(*original->root()));
    ASSERT_TRUE(copy);
    std::function<void(const FSNode*, const FSNode*)> same = [&](const FSNode* a, const FSNode* b) {
        EXPECT_EQ(a->rawName(), b->rawName());
        EXPECT_EQ(a->kind(), b->kind());
        EXPECT_EQ(a->size(), b->size());
        EXPECT_EQ(a->smallSize(), b->smallSize());
        EXPECT_EQ(a->smallCount(), b->smallCount());
        EXPECT_EQ(a->itemCount(), b->itemCount());
        EXPECT_EQ(a->unreadable(), b->unreadable());
        EXPECT_FALSE(b->detached());
        // A fatal assertion leaves this call of the lambda, which keeps the loop below from
        // indexing past the shorter list.
        ASSERT_EQ(a->children().size(), b->children().size());
        for (std::size_t i = 0; i < a->children().size(); ++i) {
            // The file holds no parent links; the reader has to rebuild them from the nesting.
            EXPECT_EQ(b->children()[i]->parent(), b);
            EXPECT_FALSE(b->children()[i]->title());
            same(a->children()[i], b->children()[i]);
        }
    };
    same(original->root(), copy->root());
    EXPECT_EQ(copy->root()->title(), QStringLiteral("Documents"));
    EXPECT_EQ(copy->root()->children().back()->kind(), FSNode::Kind::hidden);
    EXPECT_EQ(child(copy->root(), "Projects")->children()[1]->nativePath(), "/Users/a/Projects/caf\xe9");
}

TEST(ScanFile, DetachedNodesAreNotWritten)
{
    auto tree = makeTree(dir("/r", {file("gone", 70000), file("kept", 80000)}));
    child(tree->root(), "gone")->detach();
    auto copy = decode(ScanFile::encode(*tree->root()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(names(copy->root()), (std::vector<std::string>{"kept"}));
    // The detached 70000 must be gone from the folder's total too, not just from its list of
    // children.
    EXPECT_EQ(copy->root()->size(), 80000);
}

TEST(ScanFile, TitlesAndOddBytesReadAsTheRulesSay)
{
    const QByteArray empty;
    auto untitled = decode(magic + record(0, 0, "/", &empty));
    ASSERT_TRUE(untitled);
    EXPECT_FALSE(untitled->root()->title());

    QByteArray odd = magic + record(0, 1, "/", &empty) + record(7, 0, "f");
    // Skips the 4 bytes of magic and the kind byte. A value of 2 shows that anything but zero may
    // count as true, just as the unknown kind 7 reads as a file.
    odd[4 + 1] = 2;   // the root's unreadable byte
    auto tree = decode(odd + "trailing bytes are ignored");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->root()->unreadable());
    EXPECT_EQ(tree->root()->children()[0]->kind(), FSNode::Kind::file);
}

TEST(ScanFile, EveryTruncationLoadsNothing)
{
    const QByteArray whole = sample();
    ASSERT_TRUE(decode(whole));
    for (qsizetype n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(decode(whole.left(n))) << "cut at " << n;
    EXPECT_FALSE(decode(hex("31 53 42 50") + whole.mid(4)));   // wrong magic
}

TEST(ScanFile, ImpossibleCountsAndUnsafeNamesFailTheLoad)
{
    const QByteArray title;
    EXPECT_FALSE(decode(magic + record(0, 50'000'001, "/", &title)));
    // One child follows where fifty million are promised, so the load must fail when the bytes run
    // out.
    EXPECT_FALSE(decode(magic + record(0, 50'000'000, "/", &title) + record(1, 0, "only one")));
    // The explicit length keeps the zero byte and what follows it; from the bare literal the array
    // would end at "/a".
    EXPECT_FALSE(decode(magic + record(0, 0, QByteArray("/a\0b", 4), &title)));
    for (const QByteArray& bad : {QByteArray(""), QByteArray("."), QByteArray(".."), QByteArray("a/b"),
                                  QByteArray("../../etc"), QByteArray("a\0b", 3)})
        EXPECT_FALSE(decode(magic + record(0, 1, "/", &title) + record(1, 0, bad))) << bad.toHex().constData();
    // A name may begin with two dots as long as it is not exactly "..".
    EXPECT_TRUE(decode(magic + record(0, 1, "/", &title) + record(1, 0, "..a")));
}

TEST(ScanFile, NestingBeyondTheLimitFailsWithoutExhaustingTheStack)
{
    const QByteArray title;
    // Builds `depth` folders below the root, one inside the other. For a depth of 2 the child
    // counts are 1, 1 and 0, so the counts are truthful and nesting is the sole ground for
    // refusal.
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
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    int loaded = 0;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes = whole;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Uses the current size, as earlier changes may have moved the end. Four removals take
            // at most 32 bytes and the root's record with the magic has 51, so the size never
            // reaches zero.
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
    // Without this the test would also pass if every round were refused and no tree were ever
    // checked.
    EXPECT_GT(loaded, 0);   // some mutations only touch sizes and still load
}
