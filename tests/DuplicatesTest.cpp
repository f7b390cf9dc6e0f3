// Duplicate files: equal sizes are only candidates, equal edges are not enough, hard links
// are one file, a file changed while read is dropped, an unreadable one is counted, copies
// that share their blocks waste nothing; the tool's JSON matches sha256sum's grouping.
#include "Model/walk/Duplicates.h"
#include "NativeCommand.h"
#include "TempTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <sys/mount.h>

namespace {

std::string bytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(random());
    return s;
}

using Groups = std::set<std::pair<std::int64_t, std::vector<std::string>>>;

Groups groupsOf(const Duplicates::Found& found)
{
    Groups out;
    for (const auto& g : found.groups) {
        std::vector<std::string> paths;
        for (const auto& f : g.files)
            paths.push_back(f.path);
        out.emplace(g.size, paths);
    }
    return out;
}

Duplicates::Found find(const std::string& root, const Duplicates::Options& options = {})
{
    Duplicates::Progress progress;
    return Duplicates::find(root, progress, options);
}

}   // namespace

TEST(Duplicates, EqualContentsGroupHardLinksAreOneFileAndEqualEdgesAreNotEnough)
{
    TempTree t;
    const std::string big = bytes(400000, 1);
    t.write("copy1", big);
    t.folder("d");
    t.write("d/copy2", big);
    t.hardLink("copy1", "d/link-of-copy1");
    // The same size and the same first and last 64 KiB, a different middle.
    std::string middle = big;
    middle[200000] ^= 1;
    t.write("d/same-edges", middle);
    t.write("small-a", bytes(3000, 2));
    t.write("small-b", bytes(3000, 2));
    t.write("small-c", bytes(3000, 3));   // one size, another content
    t.write("empty1", "");
    t.write("empty2", "");
    t.symlink("copy1", "link-to-copy1");
    t.hardLink("small-c", "small-c-link");   // two names of one file are no group

    Duplicates::Progress progress;
    const Duplicates::Found found = Duplicates::find(t.root(), progress);
    EXPECT_EQ(groupsOf(found), (Groups{{400000, {"copy1", "d/copy2"}}, {3000, {"small-a", "small-b"}}}));
    ASSERT_EQ(found.groups.size(), 2u);
    EXPECT_EQ(found.groups[0].size, 400000);   // the largest waste first
    EXPECT_EQ(found.groups[0].files[0].names, 2);
    EXPECT_EQ(found.groups[0].waste(), 400000);
    EXPECT_EQ(found.unreadable, 0);
    EXPECT_EQ(progress.bytesRead.load(), progress.bytesToRead.load());
    // Equal edges sent the three large files on to a full read.
    EXPECT_GT(progress.bytesRead.load(), 3 * 400000);
}

TEST(Duplicates, AFileChangedWhileReadIsDropped)
{
    TempTree t;
    const std::string big = bytes(200000, 4);
    for (const char* name : {"a", "b", "c"})
        t.write(name, big);
    Duplicates::Options options;
    bool changed = false;
    options.afterRead = [&](const std::string& path) {
        if (path == "b" && !changed) {
            changed = true;
            t.write("b", bytes(200000, 5));
        }
    };
    const Duplicates::Found found = find(t.root(), options);
    EXPECT_EQ(groupsOf(found), (Groups{{200000, {"a", "c"}}}));
    EXPECT_EQ(found.changed, 1);
}

TEST(Duplicates, ACancelledSearchEndsWithNothing)
{
    TempTree t;
    t.write("a", bytes(200000, 6));
    t.write("b", bytes(200000, 6));
    Duplicates::Progress progress;
    progress.cancelled = true;
    const Duplicates::Found found = Duplicates::find(t.root(), progress);
    EXPECT_TRUE(found.cancelled);
    EXPECT_TRUE(found.groups.empty());
}

// Cancelled while its readers are busy: the files not reached are neither unreadable nor
// changed, and nothing is reported.
TEST(Duplicates, ASearchCancelledMidwayCountsNothingItDidNotRead)
{
    TempTree t;
    for (int i = 0; i < 300; ++i)
        t.write("f" + std::to_string(i), bytes(150000, std::uint32_t(i / 2)));
    Duplicates::Progress progress;
    Duplicates::Options options;
    std::atomic<int> reads{0};
    options.afterRead = [&](const std::string&) {
        if (++reads == 20)
            progress.cancelled = true;
    };
    const Duplicates::Found found = Duplicates::find(t.root(), progress, options);
    EXPECT_TRUE(found.cancelled);
    EXPECT_TRUE(found.groups.empty());
    EXPECT_EQ(found.unreadable, 0);
    EXPECT_EQ(found.changed, 0);
    EXPECT_LT(progress.bytesRead, 300 * 2 * Duplicates::edgeBytes);
}

// The tool's JSON against sha256sum over every file, hard links merged by inode; run as
// nobody so that a file only root may read is counted and left out.
TEST(Duplicates, TheToolsJsonMatchesSha256sumAndCountsWhatItCannotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to drop privileges";
    TempTree t;
    std::mt19937 random(7);
    t.folder("x");
    t.folder("x/y");
    const char* folders[] = {"", "x/", "x/y/"};
    for (int i = 0; i < 40; ++i) {
        const std::size_t size = 1000 + 70000 * std::size_t(random() % 4);   // few sizes, many candidates
        t.write(folders[i % 3] + std::string("f") + std::to_string(i), bytes(size, 100 + random() % 6));
    }
    t.hardLink("f0", "x/f0-again");
    t.write("secret", bytes(1000, 100));
    ASSERT_EQ(::chmod(t.at("secret").c_str(), 0600), 0);

    const NativeOutcome r = runNative({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                       ORBISIGHT_SCAN_BIN, "--duplicates", "--json", t.root()});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    EXPECT_EQ(doc["path"].toString().toStdString(), t.root());
    EXPECT_EQ(doc["unreadable"].toInt(), 1);
    Groups ours;
    std::int64_t lastWaste = std::numeric_limits<std::int64_t>::max();
    for (const QJsonValue g : doc["groups"].toArray()) {
        std::vector<std::string> files;
        for (const QJsonValue f : g["files"].toArray())
            files.push_back(f.toString().toStdString());
        const std::int64_t size = g["size"].toInteger();
        EXPECT_FALSE(g["shared"].toBool());
        EXPECT_LE(size * std::int64_t(files.size() - 1), lastWaste);
        lastWaste = size * std::int64_t(files.size() - 1);
        ours.emplace(size, files);
    }

    // The oracle: every readable file's hash, one name per inode (the first in byte order).
    const NativeOutcome sums = runNative({"sh", "-c", "cd '" + t.root() + "' && find . -type f ! -name secret -printf '%P\\t%i\\t%s\\n' | sort"});
    std::map<std::string, std::pair<std::string, std::int64_t>> firstByInode;   // inode -> path, size
    std::istringstream lines(sums.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string path, inode;
        std::int64_t size = 0;
        std::getline(fields, path, '\t');
        std::getline(fields, inode, '\t');
        fields >> size;
        firstByInode.try_emplace(inode, path, size);
    }
    std::map<std::pair<std::int64_t, std::string>, std::vector<std::string>> byHash;
    for (const auto& [inode, file] : firstByInode) {
        const NativeOutcome h = runNative({"sha256sum", t.at(file.first)});
        byHash[{file.second, h.out.substr(0, 64)}].push_back(file.first);
    }
    Groups expected;
    for (auto& [key, files] : byHash)
        if (files.size() >= 2) {
            std::sort(files.begin(), files.end());
            expected.emplace(key.first, files);
        }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(ours, expected);
}

// Copies made with a reflink share their blocks: listed as already shared, no waste.
TEST(Duplicates, ReflinkedCopiesOnBtrfsAreAlreadyShared)
{
    if (::geteuid() != 0 || runNative({"sh", "-c", "command -v mkfs.btrfs"}).status != 0)
        GTEST_SKIP() << "needs root and mkfs.btrfs";
    QTemporaryDir work;
    const std::string image = work.filePath("btrfs.img").toStdString();
    const std::string mount = work.filePath("mnt").toStdString();
    ASSERT_EQ(::mkdir(mount.c_str(), 0755), 0);
    ASSERT_EQ(runNative({"truncate", "-s", "128M", image}).status, 0);
    ASSERT_EQ(runNative({"mkfs.btrfs", "-q", "-f", image}).status, 0);
    if (runNative({"mount", "-o", "loop", image, mount}).status != 0)
        GTEST_SKIP() << "cannot mount a loop device here";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mount};
    const std::string content = bytes(300000, 8);
    {
        FILE* f = std::fopen((mount + "/original").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    ASSERT_EQ(runNative({"sync"}).status, 0);
    ASSERT_EQ(runNative({"cp", "--reflink=always", mount + "/original", mount + "/reflink"}).status, 0);
    ASSERT_EQ(runNative({"cp", "--reflink=never", mount + "/original", mount + "/copy"}).status, 0);
    ASSERT_EQ(runNative({"cp", "--reflink=always", mount + "/copy", mount + "/copy-reflink"}).status, 0);
    const Duplicates::Found found = find(mount);
    ASSERT_EQ(found.groups.size(), 1u);
    EXPECT_EQ(found.groups[0].files.size(), 4u);
    EXPECT_FALSE(found.groups[0].shared);   // two sets of blocks among the four
    EXPECT_TRUE(Duplicates::shareExtents(mount, {found.groups[0].files[2], found.groups[0].files[3]}));   // original, reflink
    ASSERT_EQ(::unlink((mount + "/copy").c_str()), 0);
    ASSERT_EQ(::unlink((mount + "/copy-reflink").c_str()), 0);
    const Duplicates::Found shared = find(mount);
    ASSERT_EQ(shared.groups.size(), 1u);
    EXPECT_TRUE(shared.groups[0].shared);
    EXPECT_EQ(shared.groups[0].waste(), 0);
}
