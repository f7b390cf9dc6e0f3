#pragma once
// What a scan leaves out and what it measures, the same in the window and orbisight-scan;
// a scan keeps its rules, and a rescan of it or of one of its folders uses them again.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Preferences;

struct ScanRules {
    // Allocated blocks, as du counts; or the size each file claims, as du --apparent-size.
    enum class Measure { diskUsage, apparentSize };

    // Shell wildcards as du --exclude takes them, in the file system's bytes.
    std::vector<std::string> excludes;
    // Leave out folders tagged by a valid CACHEDIR.TAG.
    bool excludeCaches = false;
    Measure measure = Measure::diskUsage;
    // Walked by orbisight-scan with root's rights (through polkit), every folder read; a rescan
    // asks for them again. Never a preference: each such scan is asked for.
    bool asAdministrator = false;

    bool operator==(const ScanRules&) const = default;

    // Whether the item at `relative` below the scan root ("docs/old/a.log") is left out by a
    // pattern: one that matches its name or the path below the root from any folder down.
    bool excluded(std::string_view relative) const;
    // How many exclusions the sidebar names: each pattern, and the cache rule.
    int exclusionCount() const { return int(excludes.size()) + (excludeCaches ? 1 : 0); }

    // The rules new scans take, as the preferences keep them; the defaults when unset.
    static ScanRules load(const Preferences& preferences);
    void save(Preferences& preferences) const;
    // As the preferences keep them, one pattern a line.
    static std::vector<std::string> patternsFromLines(const QString& lines);
    static QString linesFromPatterns(const std::vector<std::string>& patterns);

    // The patterns of an exclude file (`--exclude-from`), one a line as its bytes, or why it
    // cannot be read. Only a regular file of at most `maxPatternFileBytes` is read: a pipe may
    // never answer and a device such as /dev/zero never ends.
    struct PatternFile {
        std::vector<std::string> patterns;
        QString error;   // empty when the file was read
    };
    static constexpr std::int64_t maxPatternFileBytes = std::int64_t(16) << 20;
    static PatternFile patternsFromFile(const std::string& path);
};

// The signature a CACHEDIR.TAG must start with to count.
inline constexpr std::string_view cacheDirSignature = "Signature: 8a477f597d28d172789f06886806bc55";
// Whether the folder open as `dirFd` holds a valid CACHEDIR.TAG: a regular file that starts
// with the signature. Never follows a link and never waits on a FIFO.
bool hasCacheDirTag(int dirFd);
// The same for the folder `name` in the folder open as `parentFd`.
bool hasCacheDirTag(int parentFd, const char* name);

// Kernel and pseudo file systems ("proc", "sysfs", "devtmpfs", "cgroup2", …) that no scan
// walks, whatever device rules it has.
bool isPseudoFileSystem(std::string_view type);
// The type of the file system mounted as device `major:minor`, from /proc/self/mountinfo;
// empty when it is not listed there.
QString fileSystemType(unsigned major, unsigned minor);
