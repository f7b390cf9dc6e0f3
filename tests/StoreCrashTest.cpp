// Saves killed at any moment never break the store: after every SIGKILL the index reads,
// every entry loads as the scan of its path, and each scan is the last whole one saved or
// the new one, never a part of either; no entry goes missing.
#include "Model/store/ScanFile.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/Scanner.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What a scan reads back as, its date and title aside: every node with its counters,
// children in name order (their order by size is free among equals).
void describe(const FSNode* n, std::ostringstream& out, int depth)
{
    out << std::string(std::size_t(depth), ' ') << n->rawName() << ' ' << int(n->kind()) << ' ' << n->size()
        << ' ' << n->itemCount() << ' ' << n->smallSize() << ' ' << n->smallCount() << ' ' << n->unreadable() << '\n';
    std::vector<const FSNode*> kids(n->children().begin(), n->children().end());
    std::sort(kids.begin(), kids.end(), [](const FSNode* a, const FSNode* b) { return a->rawName() < b->rawName(); });
    for (const FSNode* k : kids)
        describe(k, out, depth + 1);
}

std::string describe(const FSNode* root)
{
    std::ostringstream out;
    describe(root, out, 0);
    return out.str();
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Tells how far saves have gone: a scan file's temporary ("….obscan.Ab12Cd") appearing in
// the store's folder means a save has begun writing; index.json renamed into it (or written
// and closed), that one has committed.
enum class Step { begun, committed };

class StoreWatch {
public:
    explicit StoreWatch(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    StoreWatch(const StoreWatch&) = delete;
    StoreWatch& operator=(const StoreWatch&) = delete;
    ~StoreWatch() { ::close(fd_); }

    bool ready() const { return fd_ >= 0; }
    void forget()
    {
        drain();
        seen_ = {};
    }
    // Waits until `n` saves have reached `step` since forget(), or until `limit` passes.
    bool waitFor(Step step, int n, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        for (;;) {
            drain();
            if (seen_[std::size_t(step)] >= n)
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, int(left));
        }
    }

private:
    void drain()
    {
        static const QRegularExpression temporary(QStringLiteral("\\.obscan\\.[A-Za-z0-9]{6}$"));
        alignas(inotify_event) char buffer[8192];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                const QString name = e->len ? QString::fromLocal8Bit(e->name) : QString();
                if ((e->mask & IN_CREATE) && temporary.match(name).hasMatch())
                    ++seen_[std::size_t(Step::begun)];
                if ((e->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) && name == QLatin1String("index.json"))
                    ++seen_[std::size_t(Step::committed)];
                p += sizeof(inotify_event) + e->len;
            }
    }

    int fd_;
    std::array<int, 2> seen_{};
};

class StoreCrash : public ::testing::Test {
protected:
    static constexpr int folders = 10;     // the folders saved; the first few are in the store from the start
    // One more, saved by measuring the size files claim: each of its many empty 64 KiB files
    // is a node of its own, so its scan file is large (some 900 KB) and takes a while to write.
    static constexpr int large = folders;
    static constexpr int largeFiles = 20000;
    static constexpr int savedAtStart = 4;
    static constexpr int archived = 400;   // old scans already in the store: a long index to rewrite

    void SetUp() override
    {
        // Where orbisight-scan --save keeps its scans: in a data folder of the test's own.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        store = ScanStore::defaultFolder();
        QDir().mkpath(store);
        for (int i = 0; i < folders; ++i)
            ASSERT_NO_FATAL_FAILURE(makeFolder(i));
        ASSERT_NO_FATAL_FAILURE(makeLargeFolder());
        ASSERT_NO_FATAL_FAILURE(archive());
        for (int i = 0; i < savedAtStart; ++i) {
            ASSERT_EQ(save(i), 0);
            const QString path = folderPath(i);
            ASSERT_EQ(reading(path), expectedNew(path)) << "the saved scan is not what a walk gives";
            known[path] = reading(path);
        }
    }

    QString folderPath(int i) const { return QString::fromStdString(tree.at("f" + std::to_string(i))); }

    // Enough files and subfolders that a save takes a while, with a file named after the
    // folder's version, so that every new scan reads differently from the one before.
    void makeFolder(int i)
    {
        const std::string f = "f" + std::to_string(i);
        tree.folder(f);
        for (int s = 0; s < 24; ++s) {
            const std::string sub = f + "/s" + std::to_string(s);
            tree.folder(sub);
            tree.file(sub + "/big", std::size_t(Scanner::smallThreshold) + 4096 * std::size_t(s));
            for (int k = 0; k < 20; ++k)
                tree.file(sub + "/small" + std::to_string(k), 100);
        }
        tree.file(f + "/v0", std::size_t(Scanner::smallThreshold));
        versions[folderPath(i)] = 0;
    }

    void makeLargeFolder()
    {
        const std::string f = "f" + std::to_string(large);
        tree.folder(f);
        const int fd = ::open(tree.at(f).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (int k = 0; k < largeFiles; ++k) {
            const int file = ::openat(fd, ("e" + std::to_string(k)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(file, 0);
            ASSERT_EQ(::ftruncate(file, Scanner::smallThreshold), 0);
            ::close(file);
        }
        ::close(fd);
        tree.file(f + "/v0", std::size_t(Scanner::smallThreshold));
        versions[folderPath(large)] = 0;
    }

    static ScanRules rulesFor(bool isLarge)
    {
        ScanRules rules;
        if (isLarge)
            rules.measure = ScanRules::Measure::apparentSize;
        return rules;
    }

    void bump(const QString& path)
    {
        int& v = versions[path];
        QFile::remove(path + QStringLiteral("/v%1").arg(v));
        ++v;
        tree.file(QStringLiteral("%1/v%2").arg(QFileInfo(path).fileName()).arg(v).toStdString(),
                  std::size_t(Scanner::smallThreshold) + 4096 * std::size_t(v % 8));
    }

    // Scans of folders gone long ago, written as the store keeps them.
    void archive()
    {
        std::vector<ScanStore::Entry> entries;
        for (int i = 0; i < archived; ++i) {
            ScanStore::Entry e;
            e.path = QStringLiteral("/srv/archive/a-folder-with-a-rather-long-name-as-real-ones-have/number-%1").arg(i);
            e.title = QFileInfo(e.path).fileName();
            e.date = QDateTime::currentDateTimeUtc();
            e.size = 70000 + i;
            e.scannedBytes = e.size;
            e.file = ScanStore::fileName(e.path);
            const auto t = makeTree(dir(e.path.toStdString(), {file("a", e.size)}));
            QFile out(QDir(store).filePath(e.file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(ScanFile::encode(*t->root()));
            known[e.path] = describe(t->root());
            entries.push_back(std::move(e));
        }
        QFile index(QDir(store).filePath(QStringLiteral("index.json")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(StoreIndex::encode(entries));
    }

    std::unique_ptr<QProcess> start(const QString& path) const
    {
        QStringList arguments{QStringLiteral("--save"), QStringLiteral("--quiet"), path};
        if (path == folderPath(large))
            arguments.prepend(QStringLiteral("--apparent-size"));
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(ORBISIGHT_SCAN_BIN), arguments);
        return p;
    }

    int save(int i) const
    {
        auto p = start(folderPath(i));
        p->waitForFinished(300000);
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    }

    std::string reading(const QString& path) const
    {
        const ScanStore saved(store);
        for (const ScanStore::Entry& e : saved.loadIndex())
            if (e.path == path)
                if (const auto t = saved.load(e))
                    return describe(t->root());
        return {};
    }

    std::string expectedNew(const QString& path) const
    {
        Scanner walk(path);
        walk.setRules(rulesFor(path == folderPath(large)));
        const auto t = walk.run().tree;
        return t ? describe(t->root()) : std::string();
    }

    // The store after a round in which the folders in `fresh` (with what their new scans
    // read as) were being saved: whole, every entry known before still there, each as before
    // or as its new scan.
    void check(const std::map<QString, std::string>& fresh, const std::string& round)
    {
        std::map<QString, std::string> now;
        ASSERT_NO_FATAL_FAILURE(read(now, round));
        for (const auto& [path, before] : known) {
            const auto it = now.find(path);
            ASSERT_NE(it, now.end()) << round << ": the entry of " << path.toStdString() << " was lost";
            const auto f = fresh.find(path);
            EXPECT_TRUE(it->second == before || (f != fresh.end() && it->second == f->second))
                << round << ": " << path.toStdString() << " reads neither as before nor as its new scan:\n" << it->second;
        }
        for (const auto& [path, reads] : now) {
            if (known.count(path))
                continue;
            const auto f = fresh.find(path);
            ASSERT_NE(f, fresh.end()) << round << ": an entry for " << path.toStdString() << " nobody saved";
            EXPECT_EQ(reads, f->second) << round << ": the new entry of " << path.toStdString();
        }
        known = std::move(now);
    }

    // Every entry of the index and what its scan reads as; fails unless all of them load.
    void read(std::map<QString, std::string>& now, const std::string& round)
    {
        const QByteArray text = contents(QDir(store).filePath(QStringLiteral("index.json")));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
        ASSERT_TRUE(error.error == QJsonParseError::NoError && doc.isArray())
            << round << ": index.json is not a JSON array (" << text.size() << " bytes: "
            << text.left(80).constData() << ")";
        const auto entries = StoreIndex::decode(text);
        ASSERT_TRUE(entries);
        ASSERT_EQ(qsizetype(entries->size()), doc.array().size()) << round << ": entries that do not read";
        for (const ScanStore::Entry& e : *entries) {
            ASSERT_FALSE(now.count(e.path)) << round << ": two entries for " << e.path.toStdString();
            ASSERT_TRUE(QFileInfo::exists(QDir(store).filePath(e.file))) << round << ": no scan file for " << e.path.toStdString();
            const auto t = ScanStore(store).load(e);
            ASSERT_TRUE(t) << round << ": the scan of " << e.path.toStdString() << " does not load";
            ASSERT_EQ(t->root()->path(), e.path) << round;
            // The scan file and the index are renamed one after the other: a kill between the two
            // leaves the new scan under its old index line (date and size) until the path is
            // saved again. Told, not failed: no save with one fixed file name per path avoids it.
            if (t->root()->size() != e.size && mixed.insert(e.path + QString::number(e.size)).second)
                std::printf("%s: the index gives %s %lld bytes, its scan %lld\n", round.c_str(), qPrintable(e.path),
                            static_cast<long long>(e.size), static_cast<long long>(t->root()->size()));
            now[e.path] = describe(t->root());
        }
    }

    // How long a save of folder i takes to commit from its start and from its first write;
    // the quickest run so far is kept in `fromStart` and `fromWrite`.
    void timeSave(int i, StoreWatch& watch, std::chrono::microseconds& fromStart, std::chrono::microseconds& fromWrite)
    {
        bump(folderPath(i));
        watch.forget();
        const auto started = Clock::now();
        auto probe = start(folderPath(i));
        ASSERT_TRUE(watch.waitFor(Step::begun, 1, std::chrono::seconds(60)));
        const auto begun = Clock::now();
        ASSERT_TRUE(watch.waitFor(Step::committed, 1, std::chrono::seconds(60)));
        const auto committed = Clock::now();
        ASSERT_TRUE(probe->waitForFinished(300000));
        ASSERT_EQ(probe->exitCode(), 0);
        fromStart = std::min(fromStart, std::chrono::duration_cast<std::chrono::microseconds>(committed - started));
        fromWrite = std::min(fromWrite, std::chrono::duration_cast<std::chrono::microseconds>(committed - begun));
        ASSERT_NO_FATAL_FAILURE(check({{folderPath(i), expectedNew(folderPath(i))}}, "a timing run"));
    }

    // How long saves take (the quickest of three, the machine being shared, and one of the
    // large folder): the kills are spread over these.
    void measure(StoreWatch& watch)
    {
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(timeSave(i, watch, whole, writing));
        auto largeWhole = std::chrono::microseconds::max();
        ASSERT_NO_FATAL_FAILURE(timeSave(large, watch, largeWhole, largeWriting));
        std::printf("a save commits %lld µs after its start, %lld µs after it begins writing; the large one %lld µs "
                    "after it begins writing\n", static_cast<long long>(whole.count()),
                    static_cast<long long>(writing.count()), static_cast<long long>(largeWriting.count()));
    }

    // Starts a save of each path and kills save i `at[i]` after the start, or after all of
    // them began writing; waits until every one has ended.
    void killWhileSaving(const std::vector<QString>& paths, StoreWatch& watch, bool whileWriting,
                         const std::vector<std::chrono::microseconds>& at)
    {
        watch.forget();
        std::vector<std::unique_ptr<QProcess>> runs;
        std::vector<pid_t> pids;   // taken now: once a run is reaped its id reads 0, and kill(0) hits us
        for (const QString& path : paths) {
            runs.push_back(start(path));
            pids.push_back(pid_t(runs.back()->processId()));
            ASSERT_GT(pids.back(), 0);
        }
        if (whileWriting)
            watch.waitFor(Step::begun, int(paths.size()), std::chrono::seconds(60));
        const auto from = Clock::now();
        std::vector<std::size_t> order(runs.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return at[a] < at[b]; });
        for (std::size_t i : order) {
            std::this_thread::sleep_until(from + at[i]);
            ::kill(pids[i], SIGKILL);
        }
        for (auto& r : runs) {
            ASSERT_TRUE(r->waitForFinished(300000));
            if (r->exitStatus() == QProcess::CrashExit) {
                ++killed;
                continue;
            }
            EXPECT_EQ(r->exitCode(), 0) << r->readAllStandardError().constData();
            ++finished;
        }
    }

    int leftovers() const
    {
        static const QRegularExpression temporary(QStringLiteral("\\.(obscan|json)\\.[A-Za-z0-9]{6}$"));
        int n = 0;
        for (const QString& name : QDir(store).entryList(QDir::Files))
            n += temporary.match(name).hasMatch();
        return n;
    }

    QTemporaryDir data;
    TempTree tree;
    QString store;
    std::map<QString, int> versions;
    std::map<QString, std::string> known;   // every entry's path and what its scan reads as
    std::set<QString> mixed;                // index lines older than their scans, as told
    std::chrono::microseconds whole = std::chrono::microseconds::max(), writing = whole, largeWriting = whole;
    int killed = 0, finished = 0;
};

// Many rounds of one or two saves, replacing entries and adding new ones, each killed at a
// random moment: anywhere in the run, or while it writes (after its scan file's temporary
// appears). Every fifth round kills two saves that are writing at the same time; every third
// saves the large folder, killed while its scan file is written.
TEST_F(StoreCrash, ASaveKilledAtAnyMomentLeavesTheStoreWhole)
{
#ifdef __SANITIZE_ADDRESS__
    constexpr int rounds = 40;    // every run some four times slower; the plain build runs all
#else
    constexpr int rounds = 100;
#endif
    int replacing = 0, adding = 0;
    std::uint32_t seed = 20261216;
    if (const QByteArray s = qgetenv("ORBISIGHT_CRASH_SEED"); !s.isEmpty())
        seed = s.toUInt();
    std::printf("seed %u (ORBISIGHT_CRASH_SEED repeats a run)\n", seed);
    std::mt19937 rng(seed);
    StoreWatch watch(store);
    ASSERT_TRUE(watch.ready());
    ASSERT_NO_FATAL_FAILURE(measure(watch));

    for (int round = 0; round < rounds; ++round) {
        const bool together = round % 5 == 0;
        const int saves = together || rng() % 4 == 0 ? 2 : 1;
        std::vector<QString> paths;
        std::map<QString, std::string> fresh;
        const bool withLarge = round % 3 == 1;
        for (int s = 0; s < saves; ++s) {
            paths.push_back(folderPath(s == 0 && withLarge ? large : int(rng() % folders)));
            if (!fresh.count(paths.back())) {
                bump(paths.back());
                fresh[paths.back()] = expectedNew(paths.back());
                ++(known.count(paths.back()) ? replacing : adding);
            }
        }
        const bool whileWriting = together || withLarge || rng() % 2 == 0;
        std::vector<std::chrono::microseconds> at;
        for (int s = 0; s < saves; ++s) {
            const auto span = (paths[std::size_t(s)] == folderPath(large) ? largeWriting : whileWriting ? writing : whole) * 11 / 10;
            at.push_back(std::chrono::microseconds(rng() % std::uint32_t(span.count() + 1)));
        }
        ASSERT_NO_FATAL_FAILURE(killWhileSaving(paths, watch, whileWriting, at));
        ASSERT_NO_FATAL_FAILURE(check(fresh, "round " + std::to_string(round)));
    }
    std::printf("%d folders saved again, %d saved anew; %d saves killed, %d finished first; %d temporaries "
                "left; %d entries whose scan was newer than their index line\n",
                replacing, adding, killed, finished, leftovers(), int(mixed.size()));
    EXPECT_GT(killed, rounds / 2);   // the kills landed while the saves ran
}

} // namespace
