#include "Model/changes/ChangeTree.h"
#include "Model/store/ScanFile.h"
#include "Model/walk/Scanner.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

using Status = ChangeTree::Status;

struct Seen {
    std::int64_t before, after;
    Status status;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* out)
{
    *out << s.before << " -> " << s.after << " (status " << int(s.status) << ")";
}

// Every item of the comparison by its path below the root; smaller objects as "folder/…".
std::map<std::string, Seen> byPath(const ChangeTree& changes)
{
    std::map<std::string, Seen> out;
    for (const ChangeTree::Item& item : changes.items()) {
        std::string path = changes.relativePath(item);
        if (item.smaller)
            path += path.empty() ? "…" : "/…";
        else if (changes.kindOf(item) == FSNode::Kind::hidden)
            path += " (hidden)";
        out[path] = {item.beforeSize(), item.afterSize(), item.status()};
    }
    return out;
}

std::shared_ptr<FSTree> walk(const TempTree& t)
{
    Scanner scanner(t.root());
    return scanner.run().tree;
}

} // namespace

// Growth, shrinkage, new and gone at several depths, a file that left the smaller objects
// for a node of its own, the hidden space beside a file of its name, and a folder that
// could not be read the second time.
TEST(ChangeTreeTest, EveryItemOfEitherScanHasItsSizesAndStatus)
{
    const auto before = makeTree(dir("/r", {
        dir("docs", {file("a", 100000), file("gone", 70000), dir("old", {file("x", 80000)})}, 4096, 3000, 2),
        dir("stay", {file("same", 90000)}, 4096),
        dir("locked", {file("secret", 500000)}, 4096),
        file("hidden space", 65536),
    }));
    auto afterShape = dir("/r", {
        dir("docs", {file("a", 150000), file("was-small", 65536), dir("fresh", {file("y", 70000)}, 4096)}, 4096, 1000, 1),
        dir("stay", {file("same", 90000)}, 4096),
        dir("locked", {}, 4096),
        file("hidden space", 65536),
        {"hidden space", 2000000, FSNode::Kind::hidden, {}},
    });
    const auto after = makeTree(afterShape);
    child(after->root(), "locked")->setUnreadable(true);

    const auto seen = byPath(ChangeTree::compare(before, *after->root()));
    const std::map<std::string, Seen> expected{
        {"", {before->root()->size(), after->root()->size(), Status::grown}},
        {"docs", {child(before->root(), "docs")->size(), child(after->root(), "docs")->size(), Status::grown}},
        {"docs/…", {3000, 1000, Status::shrunk}},
        {"docs/a", {100000, 150000, Status::grown}},
        {"docs/gone", {70000, 0, Status::gone}},
        {"docs/old", {80000, 0, Status::gone}},
        {"docs/old/x", {80000, 0, Status::gone}},
        {"docs/was-small", {0, 65536, Status::added}},
        {"docs/fresh", {0, 74096, Status::added}},
        {"docs/fresh/y", {0, 70000, Status::added}},
        {"stay", {94096, 94096, Status::unchanged}},
        {"stay/same", {90000, 90000, Status::unchanged}},
        {"locked", {504096, 4096, Status::shrunk}},
        {"locked/secret", {500000, 0, Status::gone}},
        {"hidden space", {65536, 65536, Status::unchanged}},
        {"hidden space (hidden)", {0, 2000000, Status::added}},
    };
    EXPECT_EQ(seen.size(), expected.size());
    for (const auto& [path, e] : expected) {
        ASSERT_TRUE(seen.count(path)) << path;
        EXPECT_EQ(seen.at(path), e) << path;
    }
}

// A live node is found in the older scan through the comparison or, when the comparison
// never saw it (a folder walked again since), through its names, gone items' too; the older
// tree itself is not needed for it.
TEST(ChangeTreeTest, CounterpartsAreFoundByNameBelowTheNodesSeen)
{
    auto before = makeTree(dir("/r", {dir("docs", {file("a", 100000), file("gone", 90000)}), file("b", 70000)}));
    const auto after = makeTree(dir("/r", {dir("docs", {file("a", 100000), file("c", 70000)}), file("b", 70000)}));
    const ChangeTree changes = ChangeTree::compare(std::exchange(before, nullptr), *after->root());
    const auto pathOf = [&](const FSNode* node) {
        const ChangeTree::Item* item = changes.counterpart(node);
        return item ? changes.relativePath(*item) : std::string("(new)");
    };
    EXPECT_EQ(changes.counterpart(after->root()), &changes.items()[0]);
    EXPECT_EQ(pathOf(child(after->root(), "b")), "b");
    EXPECT_EQ(changes.counterpart(child(after->root(), "b"))->beforeSize(), 70000);
    EXPECT_EQ(pathOf(child(child(after->root(), "docs"), "c")), "(new)");

    const auto other = makeTree(dir("docs", {file("a", 1), file("gone", 1), file("c", 1)}));   // as a rescan's fresh subtree
    auto* docs = child(after->root(), "docs");
    docs->detach();
    after->putInPlaceOf(docs, after->copySubtree(*other->root(), "docs"));
    const FSNode* fresh = child(after->root(), "docs");
    EXPECT_EQ(pathOf(child(fresh, "a")), "docs/a");
    EXPECT_EQ(changes.changeOf(child(fresh, "a")).before, 100000);
    EXPECT_EQ(pathOf(child(fresh, "gone")), "docs/gone");
    EXPECT_EQ(changes.changeOf(child(fresh, "gone")).before, 90000);
    EXPECT_EQ(pathOf(child(fresh, "c")), "(new)");
    EXPECT_TRUE(changes.changeOf(child(fresh, "c")).added);
}

// On real files: a second link to a file takes no more space, so nothing grows by it; the
// walk counts the file under whichever link it reaches first, so it may move between them.
TEST(ChangeTreeTest, AHardLinkAddsNothing)
{
    TempTree t;
    t.folder("a");
    t.folder("b");
    t.file("a/big", 300000);
    const auto before = walk(t);
    ASSERT_EQ(::link(t.at("a/big").c_str(), t.at("b/big-link").c_str()), 0);
    const auto after = walk(t);
    const ChangeTree changes = ChangeTree::compare(before, *after->root());
    EXPECT_EQ(changes.items()[0].delta(), 0);
    std::int64_t files = 0;
    for (const ChangeTree::Item& item : changes.items())
        if (!item.smaller && changes.kindOf(item) != FSNode::Kind::dir)
            files += item.delta();
    EXPECT_EQ(files, 0);
}

// A tree wide enough to be compared in parallel runs: every item sits under its own
// folder's item, each once, and the totals agree with the trees.
TEST(ChangeTreeTest, AWideTreeIsComparedWholeAndInPlace)
{
    std::vector<Shape> before, after;
    for (int i = 0; i < 900; ++i) {
        const std::string name = "d" + std::to_string(i);
        before.push_back(dir(name, {file("a", 70000 + i), file("b", 80000)}));
        if (i % 3 == 0)
            after.push_back(dir(name, {file("a", 70000 + i), file("c", 90000)}));   // b gone, c new
        else if (i % 3 == 1)
            after.push_back(dir(name, {file("a", 170000 + i), file("b", 80000)}));  // a grew
        // else: the folder is gone
    }
    after.push_back(dir("fresh", {file("x", 100000)}));
    const auto old = makeTree(dir("/r", before)), now = makeTree(dir("/r", after));
    const ChangeTree changes = ChangeTree::compare(old, *now->root());

    const auto items = changes.items();
    EXPECT_EQ(items.size(), 1 + 900 * 3 + 300 + 2);   // root, each folder and its two files, each c, fresh and x
    std::set<std::string> paths;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const ChangeTree::Item& item = items[i];
        ASSERT_GE(item.parent, 0);
        ASSERT_LT(std::size_t(item.parent), i);
        const ChangeTree::Item& folder = items[std::size_t(item.parent)];
        if (item.after) {
            EXPECT_EQ(item.after->parent(), folder.after);
        }
        if (item.existed) {
            EXPECT_TRUE(folder.existed);
        }
        EXPECT_TRUE(paths.insert(changes.relativePath(item)).second) << changes.relativePath(item);
    }
    EXPECT_EQ(items[0].beforeSize(), old->root()->size());
    EXPECT_EQ(items[0].afterSize(), now->root()->size());
    std::int64_t grown = 0;
    for (const ChangeTree::Item& item : items)
        if (item.parent >= 0 && item.after && !item.after->isDir())
            grown += item.delta() > 0 ? item.delta() : 0;
    EXPECT_EQ(grown, 300 * 90000 + 300 * 100000 + 100000);
}

namespace {

std::span<const std::byte> bytesOf(const QByteArray& file)
{
    return {reinterpret_cast<const std::byte*>(file.constData()), std::size_t(file.size())};
}

// Every node of `n`'s tree by its path below the root (" (hidden)" for the hidden space),
// and each folder's small items as "folder/…".
void sizesByPath(const FSNode* n, const std::string& path, std::map<std::string, std::int64_t>& out)
{
    out[n->kind() == FSNode::Kind::hidden ? path + " (hidden)" : path] = n->size();
    if (n->smallSize() || n->smallCount())
        out[path.empty() ? "…" : path + "/…"] = n->smallSize();
    for (const FSNode* c : n->children())
        sizesByPath(c, path.empty() ? std::string(c->rawName()) : path + "/" + std::string(c->rawName()), out);
}

} // namespace

// The older scan read from its file as the comparison goes pairs every path of the two
// scans as a plain pairing by path does: grown, shrunk, new, gone (a folder and what was in
// it), the hidden space beside a file of its name, and children out of size order, in a
// folder of few children and in one of many, which is searched by name.
TEST(ChangeTreeTest, TheOlderFileIsPairedWithTheNewerTreePathByPath)
{
    std::vector<Shape> manyBefore, manyAfter;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "f" + std::to_string(i);
        manyBefore.push_back(file(name, 1000 * (i + 1)));
        if (i % 7 != 3)
            manyAfter.push_back(file(name, 1000 * (31 - i)));   // the order turned round
    }
    manyAfter.push_back(file("f-new", 4000));
    const auto before = makeTree(dir("/r", {
        dir("docs", {file("a", 100000), file("shrinks", 300000),
                     dir("gone", {file("x", 80000), dir("deeper", {file("z", 5000)}, 4096, 700, 2)}, 4096)}, 4096, 3000, 2),
        dir("many", manyBefore, 4096),
        file("hidden space", 65536),
        file("b", 10), file("c", 20), file("d", 30),
    }));
    const auto after = makeTree(dir("/r", {
        dir("docs", {file("a", 150000), file("shrinks", 100000), dir("fresh", {file("y", 70000)}, 4096, 500, 1)}, 4096, 1000, 1),
        dir("many", manyAfter, 4096),
        file("hidden space", 65536),
        {"hidden space", 2000000, FSNode::Kind::hidden, {}},
        file("d", 10), file("c", 20), file("b", 30),
    }));
    // The older file holds the root's children out of size order, as a file need not keep it.
    std::vector<FSNode*> reversed(before->root()->children().rbegin(), before->root()->children().rend());
    before->setChildren(before->root(), reversed);

    std::map<std::string, std::int64_t> was, now;
    sizesByPath(before->root(), "", was);
    sizesByPath(after->root(), "", now);
    std::map<std::string, Seen> expected;
    for (const auto& [path, size] : was)
        expected[path] = {size, now.count(path) ? now[path] : 0, now.count(path) ? ItemChange{size, now[path]}.status() : Status::gone};
    for (const auto& [path, size] : now)
        if (!was.count(path))
            expected[path] = {0, size, Status::added};
    // A gone folder's small items were not gone items: they shrank to nothing.
    expected["docs/gone/deeper/…"].status = Status::shrunk;
    // A new folder's small items are its growth, not an item of their own.
    expected["docs/fresh/…"].status = Status::grown;

    const QByteArray file = ScanFile::encode(*before->root());
    const std::optional<ChangeTree> changes = ChangeTree::compare(bytesOf(file), *after->root());
    ASSERT_TRUE(changes);
    EXPECT_EQ(byPath(*changes), expected);
    EXPECT_EQ(changes->items().size(), expected.size());
    // Every item after its folder's, a folder's small items right after it.
    for (std::size_t i = 1; i < changes->items().size(); ++i) {
        const ChangeTree::Item& item = changes->items()[i];
        EXPECT_LT(std::size_t(item.parent), i);
        if (item.smaller) {
            EXPECT_EQ(std::size_t(item.parent), i - 1);
        }
    }
    EXPECT_EQ(changes->changeOf(child(child(after->root(), "many"), "f0")).before, 1000);
}

// A previous file that is damaged or lies gives no comparison at all, as it gives no tree.
TEST(ChangeTreeTest, ADamagedOlderFileGivesNoComparison)
{
    const auto tree = [](std::string childName) {
        return makeTree(dir("/r", {dir("docs", {file(std::move(childName), 100000), file("b", 5000)}, 4096)}));
    };
    const auto after = tree("a");
    const QByteArray good = ScanFile::encode(*tree("a")->root());
    const auto withChildCount = [&](std::uint32_t count) {
        QByteArray bytes = good;
        qToLittleEndian(count, bytes.data() + 4 + 26);   // the root's number of children
        return bytes;
    };
    std::vector<Shape> chain{dir("last", {})};
    for (int depth = 0; depth < ScanFile::maxDepth; ++depth)
        chain = {dir("d", std::move(chain))};
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut short by a byte", good.left(good.size() - 1)},
        {"cut short within a record", good.left(60)},
        {"the magic alone", good.left(4)},
        {"another magic", QByteArray("OBS2") + good.mid(4)},
        {"a child count larger than the file", withChildCount(1000)},
        {"a child count beyond any folder", withChildCount(ScanFile::maxChildren + 1)},
        {"a name that leaves its folder", ScanFile::encode(*tree("../x")->root())},
        {"a name of its parent", ScanFile::encode(*tree("..")->root())},
        {"an empty name", ScanFile::encode(*tree("")->root())},
        {"a name with a zero byte", ScanFile::encode(*tree(std::string("a\0b", 3))->root())},
        {"folders nested too deep", ScanFile::encode(*makeTree(dir("/r", chain))->root())},
    };
    ASSERT_TRUE(ChangeTree::compare(bytesOf(good), *after->root()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ScanFile::decode(bytesOf(c.bytes)));
        EXPECT_FALSE(ChangeTree::compare(bytesOf(c.bytes), *after->root()));
    }
}
