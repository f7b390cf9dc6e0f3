#include "Model/tree/FSNode.h"
#include "Model/walk/Scanner.h"
#include "Model/walk/SharedExtents.h"

#include "LoopVolume.h"
#include "NativeCommand.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

void sh(const std::string& command)
{
    const NativeOutcome r = runNative({"sh", "-c", "set -e; " + command});
    ASSERT_EQ(r.status, 0) << command << "\n" << r.err;
}

std::int64_t allocated(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? std::int64_t(st.st_blocks) * 512 : -1;
}

// The blocks the folders of a tree take themselves: btrfs's own figures leave them out.
std::int64_t folderBlocks(const std::string& root)
{
    const NativeOutcome r = runNative({"sh", "-c", "find \"$1\" -type d -printf '%b\\n'", "-", root});
    std::istringstream in(r.out);
    std::int64_t total = 0;
    for (std::int64_t blocks = 0; in >> blocks;)
        total += blocks * 512;
    return total;
}

// The node at the names below `node`; the root when there is none, so a failed lookup
// fails the check rather than the test program.
FSNode* at(FSNode* node, std::initializer_list<const char*> names)
{
    FSNode* const top = node;
    for (const char* name : names) {
        FSNode* next = nullptr;
        for (FSNode* c : node->children())
            if (c->rawName() == name)
                next = c;
        if (!next) {
            ADD_FAILURE() << "no item " << name;
            return top;
        }
        node = next;
    }
    return node;
}

std::string dump(const FSTree& tree, const FSNode* n)
{
    std::string out = std::string(n->rawName()) + ":" + std::to_string(n->size()) + ":"
        + std::to_string(tree.sharedBytes().of(n)) + ":" + std::to_string(n->smallSize()) + "(";
    for (const FSNode* c : n->children())
        out += dump(tree, c);
    return out + ")";
}

constexpr std::int64_t mb = 1 << 20;

// Random data, so that nothing compresses and no two files match by chance.
void randomFile(const std::string& path, std::int64_t bytes)
{
    sh("head -c " + std::to_string(bytes) + " /dev/urandom > '" + path + "'");
}

// A folder `s` of reflinked copies: three names of one 20 MB file in two folders, one more
// copy outside `s`, a copy with its middle overwritten, a deduplicated pair, a hard link to a
// copy and two small reflinked files that fold into their folder.
void makeSharingTree(const LoopVolume& v, bool partial)
{
    sh("mkdir -p '" + v.at("s/in") + "' '" + v.at("s/copies") + "' '" + v.at("s/dedup") + "' '" + v.at("s/links") + "' '"
       + v.at("s/small") + "'");
    randomFile(v.at("s/in/a"), 20 * mb);
    const std::string reflink = "cp --reflink=always ";
    sh(reflink + v.at("s/in/a") + " " + v.at("s/copies/b"));
    sh(reflink + v.at("s/in/a") + " " + v.at("s/copies/c"));
    sh(reflink + v.at("s/in/a") + " " + v.at("outside"));
    if (partial) {
        sh(reflink + v.at("s/in/a") + " " + v.at("s/in/partial"));
        sh("dd if=/dev/urandom of=" + v.at("s/in/partial") + " bs=1M count=5 seek=3 conv=notrunc status=none");
    }
    randomFile(v.at("s/dedup/d1"), 8 * mb);
    sh("cp --reflink=never " + v.at("s/dedup/d1") + " " + v.at("s/dedup/d2"));
    sh("sync; xfs_io -c 'dedupe " + v.at("s/dedup/d1") + " 0 0 " + std::to_string(8 * mb) + "' " + v.at("s/dedup/d2"));
    sh(reflink + v.at("s/in/a") + " " + v.at("s/links/h1") + "; ln " + v.at("s/links/h1") + " " + v.at("s/links/h2"));
    randomFile(v.at("s/small/x"), 16384);
    sh(reflink + v.at("s/small/x") + " " + v.at("s/small/y") + "; sync");
}

std::int64_t btrfsDuOnce(const std::string& path)
{
    // "Total Exclusive Set-shared Filename": the folder's blocks counted once.
    const NativeOutcome r = runNative({"btrfs", "filesystem", "du", "-s", "--raw", path});
    std::istringstream in(r.out.substr(r.out.find('\n') + 1));
    std::int64_t total = 0, exclusive = 0, shared = 0;
    in >> total >> exclusive >> shared;
    return r.status == 0 ? exclusive + shared : -1;
}

std::int64_t compsizeDiskUsage(const std::string& path)
{
    const NativeOutcome r = runNative({"compsize", "-b", path});
    const auto line = r.out.find("TOTAL");
    if (r.status != 0 || line == std::string::npos)
        return -1;
    std::istringstream in(r.out.substr(line));
    std::string name, percent;
    std::int64_t disk = 0;
    in >> name >> percent >> disk;
    return disk;
}

#define SKIP_UNLESS_MOUNTED(v)                                                      \
    if (!(v).mounted())                                                             \
        GTEST_SKIP() << "needs root, a loop device and the file system's mkfs";

} // namespace

// On btrfs the walk counts each shared extent once, as btrfs and compsize do, and the others
// show it as shared: the folder's blocks plus the shared ones equal what du adds up.
TEST(SharedExtents, BtrfsCountsSharedExtentsOnceAsBtrfsDoes)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeSharingTree(v, true);
    const std::string s = v.at("s");
    auto tree = Scanner(s, 8).run().tree;
    ASSERT_TRUE(tree);
    FSNode* root = tree->root();
    const std::int64_t once = btrfsDuOnce(s);
    ASSERT_GT(once, 0);
    EXPECT_EQ(root->size(), once + folderBlocks(s));
    EXPECT_EQ(compsizeDiskUsage(s), once);
    EXPECT_EQ(root->size() + tree->sharedBytes().saved(), duBytes(s));
    EXPECT_EQ(tree->sharedBytes().of(root), 0);   // every shared byte is carried inside it
    EXPECT_EQ(tree->sharedBytes().unknownFiles(), 0);

    // The lowest inode carries; the copies show it as shared, and so do their folders.
    const std::int64_t big = allocated(v.at("s/in/a"));
    EXPECT_EQ(at(root, {"in", "a"})->size(), big);
    EXPECT_EQ(tree->sharedBytes().of(at(root, {"in", "a"})), 0);
    for (auto path : {std::initializer_list<const char*>{"copies", "b"}, {"copies", "c"}}) {
        EXPECT_EQ(at(root, path)->size(), 0);
        EXPECT_EQ(tree->sharedBytes().of(at(root, path)), big);
    }
    EXPECT_EQ(tree->sharedBytes().of(at(root, {"copies"})), 2 * big);
    // Overwritten, the copy keeps its own 5 MB.
    EXPECT_EQ(at(root, {"in", "partial"})->size(), 5 * mb);
    EXPECT_EQ(tree->sharedBytes().of(at(root, {"in", "partial"})), big - 5 * mb);
    EXPECT_EQ(at(root, {"dedup"})->size(), duBytes(v.at("s/dedup")) - 8 * mb);
    EXPECT_EQ(tree->sharedBytes().of(at(root, {"dedup"})), 0);
    EXPECT_EQ(tree->sharedBytes().of(at(root, {"dedup", "d2"})) + tree->sharedBytes().of(at(root, {"dedup", "d1"})), 8 * mb);
    // The hard-linked copy: one name carries its blocks, and they are shared with `a`.
    EXPECT_EQ(at(root, {"links"})->size(), allocated(v.at("s/links")));
    EXPECT_EQ(tree->sharedBytes().of(at(root, {"links"})), big);
    // The small pair folds into its folder, and that into the root, which counts their blocks once.
    EXPECT_TRUE(std::none_of(root->children().begin(), root->children().end(),
                             [](const FSNode* c) { return c->rawName() == "small"; }));
    EXPECT_EQ(root->smallSize(), allocated(v.at("s/small/x")) + allocated(v.at("s/small")));
}

// Whatever the threads' order, twenty walks give the same sizes and the same shared figures.
TEST(SharedExtents, EveryWalkGivesTheSameFigures)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeSharingTree(v, true);
    std::string first;
    for (int run = 0; run < 20; ++run) {
        auto tree = Scanner(v.at("s"), 8).run().tree;
        ASSERT_TRUE(tree);
        const std::string d = dump(*tree, tree->root()) + std::to_string(tree->sharedBytes().saved());
        if (run == 0)
            first = d;
        ASSERT_EQ(d, first) << "walk " << run;
    }
}

// A folder whose path is too long to open by name again still has its files' maps read.
TEST(SharedExtents, FoldersBeyondThePathLimitCountSharedExtentsOnce)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    const std::string s = v.at("s");
    // Twenty-two levels of 200-letter names: 4,422 bytes below s, past the limit of a path,
    // made one level at a time as no path reaches the bottom.
    ASSERT_EQ(::mkdir(s.c_str(), 0755), 0);
    int fd = ::open(s.c_str(), O_RDONLY | O_DIRECTORY);
    const std::string level(200, 'd');
    for (int i = 0; i < 22 && fd >= 0; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
        const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    std::string bytes(mb, '\0');
    for (char& c : bytes)
        c = char(std::rand());
    const int a = ::openat(fd, "a", O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(::write(a, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    for (const char* copy : {"b", "c"}) {
        const int c = ::openat(fd, copy, O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(::ioctl(c, FICLONE, a), 0) << copy;
        ::close(c);
    }
    ::close(a);
    ::close(fd);
    ::sync();
    auto tree = Scanner(s, 8).run().tree;
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->sharedBytes().unknownFiles(), 0);
    EXPECT_EQ(tree->sharedBytes().saved(), 2 * mb);
    EXPECT_EQ(tree->root()->size(), duBytes(s) - 2 * mb);
}

// As administrator btrfs's own records stand in for the maps: they give the very figures the
// maps give, item by item, without asking for a single map.
TEST(SharedExtents, BtrfsRecordsGiveTheFiguresTheMapsGive)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeSharingTree(v, true);
    sh("cp --reflink=always '" + v.at("s/in/a") + "' '" + v.at("s/in/a2") + "'");   // not yet committed
    SharedExtents::allowRecords(false);
    auto mapped = Scanner(v.at("s"), 8).run().tree;
    SharedExtents::allowRecords(true);
    ASSERT_TRUE(mapped);
    const std::int64_t before = SharedExtents::mapsRead();
    auto recorded = Scanner(v.at("s"), 8).run().tree;
    ASSERT_TRUE(recorded);
    EXPECT_EQ(SharedExtents::mapsRead(), before);
    EXPECT_EQ(dump(*recorded, recorded->root()) + std::to_string(recorded->sharedBytes().saved()),
              dump(*mapped, mapped->root()) + std::to_string(mapped->sharedBytes().saved()));
    EXPECT_EQ(recorded->root()->size(), btrfsDuOnce(v.at("s")) + folderBlocks(v.at("s")));
}

// A snapshot shares the blocks of btrfs's own tree: the records cannot tell which files share
// then, and the maps are read, with the figures btrfs gives.
TEST(SharedExtents, BtrfsSnapshotsAreReadThroughTheMaps)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    sh("btrfs -q subvolume create '" + v.at("vol") + "'");
    sh("mkdir '" + v.at("vol/s") + "'");
    randomFile(v.at("vol/s/a"), 4 * mb);
    randomFile(v.at("vol/s/b"), 2 * mb);
    sh("cp --reflink=always '" + v.at("vol/s/a") + "' '" + v.at("vol/s/c") + "'");
    sh("btrfs -q subvolume snapshot '" + v.at("vol") + "' '" + v.at("snap") + "'; sync");
    for (const std::string& s : {v.at("vol/s"), v.at("snap/s")}) {
        const std::int64_t before = SharedExtents::mapsRead();
        auto tree = Scanner(s, 8).run().tree;
        ASSERT_TRUE(tree);
        EXPECT_GT(SharedExtents::mapsRead(), before) << s;
        // Every extent is shared with the other subvolume: btrfs counts them once, as set-shared.
        EXPECT_EQ(tree->root()->size(), btrfsDuOnce(s) + folderBlocks(s)) << s;
        EXPECT_EQ(tree->sharedBytes().saved(), 4 * mb) << s;
    }
}

// As administrator on a compressed volume, each file counts what its extents take on the
// disk, as compsize reads them, and nothing is said to show uncompressed.
TEST(SharedExtents, BtrfsCompressedFilesCountTheirDiskBytes)
{
    LoopVolume v("btrfs", 400, "compress=zstd");
    SKIP_UNLESS_MOUNTED(v);
    const std::string z = v.at("z");
    sh("mkdir -p '" + z + "/text' '" + z + "/mixed'; for i in $(seq 1 4000); do echo \"line $i of a file that compresses\"; done > '"
       + z + "/text/t1'; cat '" + z + "/text/t1' '" + z + "/text/t1' > '" + z + "/text/t2'; head -c 5000000 /dev/zero > '" + z
       + "/mixed/zeros'");
    randomFile(z + "/mixed/random", mb);
    sh("cp --reflink=always '" + z + "/mixed/zeros' '" + z + "/text/zeros-copy'; cp --reflink=always '" + z + "/text/t2' '" + v.at("t2-outside")
       + "'; sync");
    auto tree = Scanner(z, 8).run().tree;
    ASSERT_TRUE(tree);
    const std::int64_t disk = compsizeDiskUsage(z);
    ASSERT_GT(disk, 0);
    EXPECT_LT(disk, duBytes(z) / 2);
    EXPECT_EQ(tree->root()->size(), disk + folderBlocks(z));
    EXPECT_EQ(tree->sharedBytes().compressedFiles(), 0);
    const NativeOutcome r = runNative({ORBISIGHT_SCAN_BIN, "--quiet", z});
    EXPECT_EQ(r.out.find("shown uncompressed"), std::string::npos) << r.out;
}

// XFS shares extents through reflinks and deduplication alike.
TEST(SharedExtents, XfsCountsReflinksAndDeduplicatedFilesOnce)
{
    LoopVolume v("xfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeSharingTree(v, false);
    const std::string s = v.at("s");
    auto tree = Scanner(s, 8).run().tree;
    ASSERT_TRUE(tree);
    const std::int64_t big = allocated(v.at("s/in/a"));
    const std::int64_t once = big + allocated(v.at("s/dedup/d1")) + allocated(v.at("s/small/x")) + folderBlocks(s);
    EXPECT_EQ(tree->root()->size(), once);
    EXPECT_EQ(tree->root()->size() + tree->sharedBytes().saved(), duBytes(s));
}

// Where nothing can be shared the walk asks for no extent map, and counts as du does.
TEST(SharedExtents, Ext4WalkReadsNoExtentMap)
{
    LoopVolume v("ext4", 64);
    SKIP_UNLESS_MOUNTED(v);
    sh("mkdir '" + v.at("s") + "'; head -c 3000000 /dev/urandom > '" + v.at("s/a") + "'; cp --reflink=auto '" + v.at("s/a")
       + "' '" + v.at("s/b") + "'; sync");
    const std::int64_t before = SharedExtents::mapsRead();
    auto tree = Scanner(v.at("s"), 8).run().tree;
    ASSERT_TRUE(tree);
    EXPECT_EQ(SharedExtents::mapsRead(), before);
    EXPECT_EQ(tree->root()->size(), duBytes(v.at("s")));
    EXPECT_TRUE(tree->sharedBytes().empty());
}

// orbisight-scan says what sharing saved and what each item shares; a user who may not read
// some files gets their blocks in full and a count of files whose sharing is unknown.
TEST(SharedExtents, TheToolReportsSharedBytesAndFilesOfUnknownSharing)
{
    LoopVolume v("btrfs", 400);
    SKIP_UNLESS_MOUNTED(v);
    makeSharingTree(v, false);
    sh("chmod 600 '" + v.at("s/copies/b") + "' '" + v.at("s/copies/c") + "'");
    const std::string s = v.at("s");
    const std::int64_t big = allocated(v.at("s/in/a"));

    const NativeOutcome asRoot = runNative({ORBISIGHT_SCAN_BIN, "--json", "--quiet", s});
    ASSERT_EQ(asRoot.status, 0) << asRoot.err;
    EXPECT_NE(asRoot.out.find("\"savedBySharing\":" + std::to_string(duBytes(s) - btrfsDuOnce(s) - folderBlocks(s))),
              std::string::npos) << asRoot.out.substr(0, 400);
    EXPECT_NE(asRoot.out.find("\"name\":\"b\",\"kind\":\"file\",\"size\":0,\"smallSize\":0,\"smallCount\":0,\"itemCount\":1,"
                              "\"unreadable\":false,\"shared\":" + std::to_string(big)),
              std::string::npos);
    EXPECT_NE(asRoot.out.find("\"sharingUnknownFiles\":0"), std::string::npos);

    const NativeOutcome asNobody = runNative({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                              ORBISIGHT_SCAN_BIN, "--json", "--quiet", s});
    ASSERT_EQ(asNobody.status, 0) << asNobody.err;
    EXPECT_NE(asNobody.out.find("\"sharingUnknownFiles\":2,\"sharingUnknownBytes\":" + std::to_string(2 * big)),
              std::string::npos) << asNobody.out.substr(0, 400);
    // Those two keep their blocks: only the hard-linked copy is counted as shared.
    EXPECT_NE(asNobody.out.find("\"savedBySharing\":" + std::to_string(big + 8 * mb + 16384)), std::string::npos);
}
