// How smoothly the window zooms on a 1,000,000-node tree, and whether it rests when still:
// frames painted during zooms, and the process's CPU time while nothing moves.
// Run under a display (bench/zoom-fps.sh starts Xvfb).
#include "App/MainWindow.h"
#include "Model/session/AppModel.h"
#include "Platform/LinuxDesktop.h"
#include "Platform/Preferences.h"
#include "Platform/QtScheduler.h"
#include "Platform/SystemEvents.h"
#include "Platform/TrashFiles.h"
#include "Views/chart/MapView.h"
#include "Views/chart/SunburstView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

// A disk-shaped tree: folders with a long tail of files and a few subfolders of uneven size.
std::shared_ptr<FSTree> bigTree(int nodes)
{
    // The fixed seed gives the same tree on every run, so results can be compared.
    std::mt19937_64 random(7);
    auto tree = FSTree::make();
    FSNode* root = tree->makeNode("/data", 4096, FSNode::Kind::dir, nullptr);
    tree->setRoot(root);
    // Folders with their depth, in the order they were made. Entries are never removed, so a
    // parent stands before its subfolders, and the pass from the back below finds the subfolders'
    // totals ready.
    std::vector<std::pair<FSNode*, int>> open{{root, 0}};
    std::vector<FSNode*> kids;
    int made = 1;
    for (std::size_t i = 0; i < open.size() && made < nodes; ++i) {
        // Copied out, not bound by reference: emplace_back below may move the vector's storage.
        auto [parent, depth] = open[i];
        const int count = 3 + int(random() % 60);
        kids.clear();
        for (int c = 0; c < count && made < nodes; ++c, ++made) {
            // A parent at depth 11 gets files only, so nesting ends there. Above that, about one
            // entry in five is a folder.
            const bool folder = depth < 11 && random() % 5 == 0;
            // The exponent runs from 0 to 4.999, which spreads sizes evenly on a log scale: a draw
            // of 3000 gives 1000 × 65536 = 65,536,000 bytes. A folder's size from here is replaced
            // in the second pass.
            const double scale = std::pow(10.0, double(random() % 5000) / 1000.0);
            kids.push_back(tree->makeNode("n" + std::to_string(made), std::int64_t(65536 * scale),
                                          folder ? FSNode::Kind::dir : FSNode::Kind::file, parent));
            if (folder)
                open.emplace_back(kids.back(), depth + 1);
        }
        tree->setChildren(parent, kids);
    }
    // Totals from the bottom up, children largest first.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        FSNode* n = it->first;
        std::int64_t size = 4096;
        std::int32_t items = 1;
        std::vector<FSNode*> sorted(n->children().begin(), n->children().end());
        for (FSNode* c : sorted) {
            size += c->size();
            items += c->itemCount();
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](FSNode* a, FSNode* b) { return a->size() > b->size(); });
        tree->setChildren(n, sorted);
        n->setSize(size);
        n->setItemCount(items);
    }
    return tree;
}

// Lets the event loop run (and sleep when idle) for a while.
void run(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// User plus system time of the whole process, all threads together, so work done off the GUI
// thread counts too.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Both variables are set before the application, the preferences and the store exist, so the
    // run keeps its settings and scans in a temporary folder. Declared first, the folder is
    // removed last, after the objects that use it.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    QtScheduler scheduler;
    LinuxDesktop desktop;
    TrashFiles files;
    SettingsPreferences preferences;
    LinuxSystemEvents events;
    ScanStore store(home.path() + QStringLiteral("/scans"));
    AppModel model(Services{scheduler, desktop, files, preferences, events, store, [] { return std::vector<VolumeInfo>{}; },
                            [] { return true; }},
                   {QStringLiteral("orbisight")});
    MainWindow window(model, desktop);
    window.resize(1160, 760);
    window.show();

    auto tree = bigTree(1'000'000);
    model.open(std::make_shared<ScanResult>(tree, QStringLiteral("/data"), std::nullopt, 0, 0, QStringLiteral("data")));
    run(1.5);
    SunburstView* chart = window.mapView()->chart();

    double worst = 1e9;
    FSNode* target = tree->root()->children()[0];
    for (int round = 0; round < 6; ++round) {
        const int before = chart->framesPainted();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer t;
        t.start();
        model.navigator().navigate(round % 2 == 0 ? target : tree->root(), Navigator::History::record, Navigator::Motion::animated);
        QEventLoop loop;
        // Ends the wait once a change leaves no transition running; a change that still has one is
        // ignored.
        QObject::connect(&model.navigator(), &Navigator::transitionChanged, &loop, [&] {
            if (!model.navigator().transition())
                loop.quit();
        });
        loop.exec();
        const int frames = chart->framesPainted() - before;
        const double fps = frames / (double(t.elapsed()) / 1000.0);
        std::printf("zoom %s: %.1f frames per second, %.1f ms of CPU a frame\n", round % 2 == 0 ? "in " : "out", fps,
                    (cpuSeconds() - cpuBefore) * 1000 / std::max(frames, 1));
        worst = std::min(worst, fps);
        // Rounds 0 and 2 zoom to the same folder. After round 2 the target becomes its largest
        // child, if that is a folder, so round 4 goes one level deeper.
        if (round % 2 == 0 && !target->children().empty() && round >= 2)
            target = target->children()[0]->isDir() ? target->children()[0] : target;
    }
    // Half a second for what the last zoom leaves to do, so that the readings taken next cover
    // stillness only.
    run(0.5);
    const double cpu0 = cpuSeconds();
    const int frames0 = chart->framesPainted();
    run(3.0);
    std::printf("worst zoom: %.1f frames per second\n", worst);
    std::printf("still for 3 s: %.3f s of CPU, %d frames painted, frame clock %s\n", cpuSeconds() - cpu0,
                chart->framesPainted() - frames0, chart->clockRunning() ? "running" : "stopped");
    return 0;
}
