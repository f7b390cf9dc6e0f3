// What a scan leaves out: patterns as du --exclude takes them, tagged cache folders, and
// file systems of the kernel.
#include "Model/walk/ScanRules.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

TEST(ScanRules, PatternsMatchTheNameOrThePathFromAnyFolderDown)
{
    const struct {
        const char* pattern;
        const char* relative;
        bool excluded;
    } cases[] = {
        {"*.log", "a.log", true},
        {"*.log", "docs/old/a.log", true},
        {"*.log", "docs/a.log.gz", false},
        {"old", "docs/old", true},
        {"old", "docs/older", false},
        {"old/*.bin", "docs/old/a.bin", true},
        {"docs/old", "docs/old", true},
        {"docs/old", "x/docs/old", true},
        {"cache?", "home/cache1", true},
        {"[ab]*", "x/bc", true},
        {"node_modules", "src/node_modules/x", false},   // below it: the folder itself was left out
    };
    for (const auto& c : cases) {
        ScanRules rules;
        rules.excludes = {c.pattern};
        EXPECT_EQ(rules.excluded(c.relative), c.excluded) << c.pattern << " on " << c.relative;
    }
    EXPECT_FALSE(ScanRules().excluded("anything"));
}

TEST(ScanRules, PatternsKeptOneALineWithoutBlanks)
{
    // The empty line is dropped, the blanks around "build" are trimmed, and the accented letter
    // becomes its two UTF-8 bytes, since patterns are kept as bytes.
    const auto patterns = ScanRules::patternsFromLines(QStringLiteral("*.log\n\n  build  \ncaf\u00e9\n"));
    EXPECT_EQ(patterns, (std::vector<std::string>{"*.log", "build", "caf\xc3\xa9"}));
    // Going back to text puts no newline after the last pattern.
    EXPECT_EQ(ScanRules::linesFromPatterns(patterns), QStringLiteral("*.log\nbuild\ncaf\u00e9"));
    ScanRules rules;
    rules.excludes = patterns;
    rules.excludeCaches = true;
    // Three patterns, and the cache rule counts as one more.
    EXPECT_EQ(rules.exclusionCount(), 4);
}

// Only a regular file that starts with the exact signature tags a folder.
TEST(ScanRules, OnlyAValidCacheDirTagCounts)
{
    const std::string signature(cacheDirSignature);
    const struct {
        const char* name;
        std::function<void(const TempTree&)> make;
        bool tagged;
    } cases[] = {
        {"the signature and a comment", [&](const TempTree& t) { t.write("d/CACHEDIR.TAG", signature + "\n# made by a build\n"); }, true},
        {"the signature alone", [&](const TempTree& t) { t.write("d/CACHEDIR.TAG", signature); }, true},
        {"a signature cut short", [&](const TempTree& t) { t.write("d/CACHEDIR.TAG", signature.substr(0, 20)); }, false},
        {"another signature", [&](const TempTree& t) { t.write("d/CACHEDIR.TAG", "Signature: 0000000000000000000000000000000"); }, false},
        {"a link to a valid tag", [&](const TempTree& t) { t.write("tag", signature); t.symlink(t.at("tag"), "d/CACHEDIR.TAG"); }, false},
        {"a folder of that name", [&](const TempTree& t) { t.folder("d/CACHEDIR.TAG"); }, false},
        {"a pipe of that name", [&](const TempTree& t) { ::mkfifo(t.at("d/CACHEDIR.TAG").c_str(), 0644); }, false},
        {"no tag", [](const TempTree&) {}, false},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, so no tag is left over from the one before.
        TempTree t;
        t.folder("d");
        c.make(t);
        // The check gets an open descriptor of the folder, not a path; O_DIRECTORY makes the open
        // fail on anything else.
        const int fd = ::open(t.at("d").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // For the pipe this must also return at all: a plain blocking open for reading would wait
        // for a writer that never comes, and the test would hang.
        EXPECT_EQ(hasCacheDirTag(fd), c.tagged) << c.name;
        ::close(fd);
    }
}

TEST(ScanRules, KernelFileSystemsAreKnownByTypeAndDevice)
{
    for (const char* type : {"proc", "sysfs", "devtmpfs", "cgroup2", "debugfs", "tracefs", "securityfs", "pstore", "bpf",
                             "configfs", "fusectl"})
        EXPECT_TRUE(isPseudoFileSystem(type)) << type;
    // tmpfs lives in memory but holds ordinary files, so it is scanned; an empty type is not taken
    // for a kernel file system either.
    for (const char* type : {"ext4", "tmpfs", "nfs4", "fuse.sshfs", ""})
        EXPECT_FALSE(isPseudoFileSystem(type)) << type;
    struct ::stat st {};
    // stat follows the /proc/self link to the process's own folder, which is still on proc, so
    // st_dev is that mount's device. The type is then looked up from the device numbers alone.
    ASSERT_EQ(::stat("/proc/self", &st), 0);
    EXPECT_EQ(fileSystemType(major(st.st_dev), minor(st.st_dev)), QStringLiteral("proc"));
}
