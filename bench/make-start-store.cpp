// Fills a scan store as a user with many large saved scans has it, for bench/start-time.sh:
// COUNT scans of NODES nodes each, written by the program's own store, the last one saved
// twice (so that it has a previous scan to compare with) and remembered as the scan to
// reopen. The store and the settings go where the window looks for them: set XDG_DATA_HOME
// and XDG_CONFIG_HOME to a temporary folder first.
//
//   make-start-store [COUNT] [NODES]      (defaults: 10 1000000)

#include "BigTree.h"
#include "Model/session/AppModel.h"
#include "Model/walk/ScanResult.h"
#include "Model/store/ScanStore.h"
#include "Platform/Preferences.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// bigTree gives a folder its own size only; a saved scan holds totals, which the chart needs.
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

// A scan of `path`; `older` changes one file in fifty, as time passing would.
std::shared_ptr<ScanResult> scanOf(const QString& path, int nodes, bool older, const QDateTime& date)
{
    auto tree = bigTree(nodes, 12);
    tree->rename(tree->root(), path.toStdString());
    if (older) {
        int n = 0;
        std::vector<FSNode*> stack{tree->root()};
        while (!stack.empty()) {
            FSNode* node = stack.back();
            stack.pop_back();
            for (FSNode* child : node->children()) {
                if (child->isDir())
                    stack.push_back(child);
                else if (++n % 50 == 0)
                    child->setSize(child->size() / 2);
            }
        }
    }
    const std::int64_t total = addUp(tree->root());
    return std::make_shared<ScanResult>(tree, path, std::nullopt, 0, total, path.section('/', -1), date);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10;
    const int nodes = argc > 2 ? std::atoi(argv[2]) : 1'000'000;
    ScanStore store(ScanStore::defaultFolder());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString last;
    for (int i = 0; i < count; ++i) {
        last = QStringLiteral("/srv/bench/scan-%1").arg(i);
        if (i == count - 1) {   // its previous scan, a day older
            store.save(*scanOf(last, nodes, true, now.addDays(-1)));
            store.waitForWrites();
        }
        store.save(*scanOf(last, nodes, false, now.addSecs(i - count)));
        store.waitForWrites();
        std::fprintf(stderr, "saved %s\n", qPrintable(last));
    }
    SettingsPreferences().setString(AppModel::reopenKey, last);
    std::printf("%s\n", qPrintable(store.folder()));
    return 0;
}
