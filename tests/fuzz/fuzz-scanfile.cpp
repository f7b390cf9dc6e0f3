// The scan-file reader on any bytes: it refuses or gives a tree, and a tree it gives is one
// the writer writes back unchanged: its file reads as the same tree again. The comparison
// with a previous scan reads the same bytes record by record: it refuses what the reader
// refuses, and finds a file unchanged against its own tree.
#include "Model/changes/ChangeTree.h"
#include "Model/store/ScanFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A newer scan to compare any file with: a root and a few names such files hold.
const FSNode& newer()
{
    static const std::shared_ptr<FSTree> tree = [] {
        auto t = FSTree::make();
        FSNode* root = t->makeNode("/", 30, FSNode::Kind::dir, nullptr);
        FSNode* a = t->makeNode("a", 20, FSNode::Kind::dir, root);
        const std::vector<FSNode*> top{a, t->makeNode("b", 10, FSNode::Kind::file, root)};
        t->setChildren(root, top);
        const std::vector<FSNode*> below{t->makeNode("c", 20, FSNode::Kind::hidden, a)};
        t->setChildren(a, below);
        t->setRoot(root);
        return t;
    }();
    return *tree->root();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    const auto tree = ScanFile::decode(bytes);
    if (ChangeTree::compare(bytes, newer()).has_value() != (tree != nullptr))
        fail("the comparison and the reader disagree about a file");
    if (!tree)
        return 0;
    const QByteArray once = ScanFile::encode(*tree->root());
    const auto again = ScanFile::decode({reinterpret_cast<const std::byte*>(once.constData()), std::size_t(once.size())});
    if (!again)
        fail("a scan that loaded was written as a file that does not load");
    if (ScanFile::encode(*again->root()) != once)
        fail("a scan written and read back reads as another tree");

    const auto itself = ChangeTree::compare(bytes, *tree->root());
    if (!itself)
        fail("a file that loads cannot be compared");
    for (const ChangeTree::Item& item : itself->items())
        if (!item.existed || !item.after || item.delta() != 0)
            fail("a file compared with its own tree has changed");
    return 0;
}
