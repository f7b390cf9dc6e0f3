// A scan read from an export (an import, a server's stream, a scan as administrator) keeps
// its linked files' count of names: its scan file reads back, and deleting every name the
// export holds frees the file only when it has no name elsewhere.
#include "Model/interchange/ExportReader.h"
#include "Model/store/ScanFile.h"
#include "Model/tree/DiskOwners.h"
#include "Model/tree/FSNode.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace {

std::shared_ptr<FSTree> imported(const std::string& text)
{
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    ::lseek(fd, 0, SEEK_SET);
    ExportReader::Result r = ExportReader::read(fd);
    ::close(fd);
    EXPECT_TRUE(r.imported) << r.error.toStdString();
    return r.imported ? r.imported->tree : nullptr;
}

} // namespace

TEST(ExportLinksRecord, ALinkedFileKeepsItsNamesThroughTheScanFile)
{
    struct Case {
        const char* nlink;
        std::int64_t freed;   // deleting both folders
    };
    const Case cases[] = {
        {"2", 300000},   // both names in the export
        {"3", 0},        // a third name elsewhere keeps the blocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nlink);
        const std::string link = std::string(",\"ino\":9,\"hlnkc\":true,\"nlink\":") + c.nlink + "}";
        const auto tree = imported("[1,2,{\"progname\":\"orbisight\"},\n[{\"name\":\"/srv/x\",\"dsize\":4096,\"dev\":1,\"ino\":2},\n"
                                   "[{\"name\":\"a\",\"dsize\":4096,\"ino\":3},\n{\"name\":\"big\",\"dsize\":300000" + link + "],\n"
                                   "[{\"name\":\"b\",\"dsize\":4096,\"ino\":4},\n{\"name\":\"big-link\",\"dsize\":300000" + link + "]]]\n");
        ASSERT_TRUE(tree);
        const QByteArray bytes = ScanFile::encode(*tree, {}).bytes;
        const auto back = ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
        ASSERT_TRUE(back) << "its scan file does not read back";
        std::vector<FSNode*> both(back->root()->children().begin(), back->root()->children().end());
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(back->diskOwners().freedIfDeleted(both) - 2 * 4096, c.freed);
        EXPECT_EQ(tree->diskOwners().freedIfDeleted(std::vector<FSNode*>(tree->root()->children().begin(), tree->root()->children().end())) - 2 * 4096,
                  c.freed);
    }
}
