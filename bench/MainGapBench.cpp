// The longest wait of the window's thread while the model, on its real scheduler, store and
// Trash, holds a saved scan of 1,000,000 nodes: during the end of a folder's rescan (its
// subtree replaced and the scan saved) and during a deletion of one collected item for good,
// from the collecting to its end (the tree changed and the scan saved). A 5 ms timer on the
// main thread records the longest gap between its ticks; each benchmark's time is that gap
// (manual time), and its counters the longest and the mean over the runs. The window is on
// the offscreen platform unless --no-window is given, so its answers to the changes count too.
#include "App/MainWindow.h"
#include "MainThreadGap.h"
#include "BigTree.h"
#include "Model/session/AppModel.h"
#include "Model/walk/ScanResult.h"
#include "Model/store/ScanStore.h"
#include "Platform/QtScheduler.h"
#include "Platform/TrashFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int nodes = 1'000'000;
constexpr int deletions = 3;   // each waits out the real 5 s countdown
const char* const rescanned = "rescanned";

class QuietDesktop : public Desktop {
public:
    void reveal(const std::string&, std::function<void()>) override {}
    bool open(const std::string&) override { return true; }
    void copyText(const QString&) override {}
    std::optional<QString> chooseFolder() override { return std::nullopt; }
    std::optional<std::string> chooseFile() override { return std::nullopt; }
};

class MemoryPreferences : public Preferences {
public:
    std::optional<QString> string(const QString& key) const override
    {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void setString(const QString& key, const QString& value) override { values_[key] = value; }
    void remove(const QString& key) override { values_.erase(key); }

private:
    std::map<QString, QString> values_;
};

class NoEvents : public SystemEvents {
public:
    void onMountsChanged(std::function<void()>) override {}
    void onBecameActive(std::function<void()>) override {}
};

// bigTree gives a folder its own size only; a saved scan holds totals.
std::int64_t addUp(FSNode* node)
{
    if (!node->isDir())
        return node->size();
    std::int64_t total = node->size();
    std::int32_t items = 1;
    for (FSNode* child : node->children()) {
        total += addUp(child);
        items += child->itemCount() > 0 ? child->itemCount() : 1;
    }
    node->setSize(total);
    node->setItemCount(items);
    return total;
}

// A real file of `bytes` at `path`, and a node for it below `parent` with what the scan saw.
FSNode* realFile(FSTree& tree, FSNode* parent, const std::string& path, std::size_t bytes)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(qsizetype(bytes), 'x'));
    file.close();
    struct stat st {};
    ::lstat(path.c_str(), &st);
    FSNode* node = tree.makeNode(path.substr(path.rfind('/') + 1), std::int64_t(st.st_blocks) * 512, FSNode::Kind::file, parent);
    node->setInode(st.st_ino);
    return node;
}

// bigTree draws names at random, and a folder may get one twice; a scan file refuses two
// items of one name in one folder, as no folder holds them.
void makeNamesUnique(FSTree& tree)
{
    std::vector<FSNode*> folders{tree.root()};
    std::set<std::string> seen;
    while (!folders.empty()) {
        FSNode* folder = folders.back();
        folders.pop_back();
        seen.clear();
        for (FSNode* c : folder->children()) {
            std::string name(c->rawName());
            while (!seen.insert(name).second)
                name = "again-" + name;
            if (name != c->rawName())
                tree.rename(c, name);
            if (c->isDir())
                folders.push_back(c);
        }
    }
}

FSNode* childNamed(const FSNode* folder, std::string_view name)
{
    for (FSNode* c : folder->children())
        if (c->rawName() == name)
            return c;
    return nullptr;
}

// The scan of a real folder that holds, beside 1,000,000 made-up nodes, real files to delete
// and a real folder to rescan; saved in the store and reopened by the model as at a start.
struct World {
    explicit World(bool withWindow)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        store = std::make_unique<ScanStore>(ScanStore::defaultFolder());
        const QString path = folder.path();
        const std::string root = path.toStdString();
        auto tree = bigTree(nodes, 12);
        tree->rename(tree->root(), root);
        makeNamesUnique(*tree);
        std::vector<FSNode*> top(tree->root()->children().begin(), tree->root()->children().end());
        for (int i = 0; i < deletions; ++i)
            top.push_back(realFile(*tree, tree->root(), root + "/victim-" + std::to_string(i) + ".bin", 300000));
        QDir(path).mkdir(QString::fromLatin1(rescanned));
        FSNode* again = tree->makeNode(rescanned, 4096, FSNode::Kind::dir, tree->root());
        FSNode* inside = realFile(*tree, again, root + "/" + rescanned + "/inside.bin", 200000);
        tree->setChildren(again, std::vector<FSNode*>{inside});
        top.push_back(again);
        std::sort(top.begin(), top.end(), [](FSNode* a, FSNode* b) { return a->size() > b->size(); });
        tree->setChildren(tree->root(), top);
        struct stat st {};
        ::stat(root.c_str(), &st);
        tree->setDevice(std::uint64_t(st.st_dev));
        const std::int64_t total = addUp(tree->root());
        store->save(ScanResult(tree, path, std::nullopt, 0, total, QStringLiteral("bench")));
        store->waitForWrites();
        preferences.setString(AppModel::reopenKey, path);

        model = std::make_unique<AppModel>(Services{scheduler, desktop, files, preferences, events, *store,
                                                    [] { return std::vector<VolumeInfo>{}; }, [] { return true; },
                                                    VolumeListing::atHand},
                                           QStringList{QStringLiteral("orbisight")});
        if (withWindow) {
            window = std::make_unique<MainWindow>(*model, desktop);
            window->resize(1400, 900);
            window->show();
        }
        if (!spinUntil([&] { return model->current() && model->current()->path() == path; }, 60000))
            std::fprintf(stderr, "the saved scan was not reopened: %d saved, state %d, %s held, shown %s\n", int(store->loadIndex().size()), int(model->stateOf(path)),
                         model->current() ? "one" : "none", qPrintable(model->savedScans().unreadable().count(path) ? model->savedScans().unreadable().at(path) : QString()));
        spinFor(1500);   // past the intro and the first frames
    }
    ~World()
    {
        window.reset();
        model.reset();
        store->waitForWrites();
    }

    QTemporaryDir home;
    QTemporaryDir folder;
    QtScheduler scheduler;
    QuietDesktop desktop;
    TrashFiles files;
    MemoryPreferences preferences;
    NoEvents events;
    std::unique_ptr<ScanStore> store;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    GapMeter meter;
};

World* world = nullptr;

// The gap of each run as its time, and the longest and the mean as counters.
struct Gaps {
    double longest = 0, sum = 0;
    int runs = 0;
    void add(benchmark::State& state, double ms)
    {
        longest = std::max(longest, ms);
        sum += ms;
        ++runs;
        state.SetIterationTime(ms / 1000);
    }
    void report(benchmark::State& state) const
    {
        state.counters["longest_gap_ms"] = longest;
        state.counters["mean_gap_ms"] = runs ? sum / runs : 0;
    }
};

// F5 on a small folder of the big scan: the walk runs in the background; its end replaces
// the folder's subtree and saves the whole scan.
void BM_RescanEndAndSave(benchmark::State& state)
{
    AppModel& model = *world->model;
    Gaps gaps;
    for (auto _ : state) {
        FSNode* folder = childNamed(model.current()->root(), rescanned);
        if (!folder) {
            state.SkipWithError("no folder to rescan");
            break;
        }
        world->meter.reset();
        model.rescanFolder(folder);
        spinUntil([&] { return !model.folderRefresh().running(); }, 60000);
        spinFor(500);
        gaps.add(state, world->meter.longestMs());
    }
    gaps.report(state);
}

// One file collected and deleted for good: collecting takes it out of the tree; past the
// countdown it is removed in the background; the end changes the tree and saves the scan.
void BM_CollectAndDeleteOne(benchmark::State& state)
{
    AppModel& model = *world->model;
    Collector& collector = model.collector();
    collector.setDeleteForever(true);
    Gaps gaps;
    Gaps collecting;
    int next = 0;
    for (auto _ : state) {
        const std::string name = "victim-" + std::to_string(next++) + ".bin";
        FSNode* victim = childNamed(model.current()->root(), name);
        if (!victim) {
            state.SkipWithError("no file left to delete");
            break;
        }
        world->meter.reset();
        collector.collect(victim);
        spinUntil([&] { return collector.isCollected(victim); }, 10000);
        spinFor(200);
        collecting.longest = std::max(collecting.longest, world->meter.longestMs());
        if (!collector.isCollected(victim)) {
            state.SkipWithError("the file was not collected");
            break;
        }
        collector.requestDelete();
        spinUntil([&] { return !collector.deletion().isIdle(); }, 1000);
        spinUntil([&] { return collector.deletion().isIdle(); }, 60000);
        spinFor(500);
        gaps.add(state, world->meter.longestMs());
        if (QFile::exists(world->folder.filePath(QString::fromStdString(name)))) {
            state.SkipWithError("the file was not deleted");
            break;
        }
    }
    gaps.report(state);
    state.counters["collect_gap_ms"] = collecting.longest;
}

} // namespace

int main(int argc, char** argv)
{
    bool withWindow = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-window") == 0)
            withWindow = false;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(count, args.data());
    benchmark::Initialize(&count, args.data());
    World made(withWindow);
    world = &made;
    benchmark::RegisterBenchmark("RescanEndAndSave/1000000", BM_RescanEndAndSave)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("CollectAndDeleteOne/1000000", BM_CollectAndDeleteOne)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(deletions);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world = nullptr;
    return 0;
}
