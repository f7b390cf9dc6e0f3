// Random sequences of what a user and other programs do to one scan (scan, collect, put back,
// delete, rescan a folder, open an export, quit and start again, a save by orbisight-scan),
// over a real tree that changes between steps. After every step the parts must agree: the saved
// scan is the tree on screen, collected items included; a full scan is what du and find see;
// history runs forward; nothing imported can be collected. A failure prints its seed, and
// ORBISIGHT_SEQUENCE_SEED runs that one sequence again.
#include "FakeServices.h"
#include "NativeCommand.h"
#include "TempTree.h"
#include "TestTrees.h"

#include "Model/store/ScanFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

const std::string tool = ORBISIGHT_SCAN_BIN;

// One line per node, in path order: what a tree says of each item. Collected items count as
// if they were still in their place, as the saved scan keeps them.
std::string dump(const FSNode& root, const std::vector<FSNode*>& collected = {})
{
    std::map<const FSNode*, std::pair<std::int64_t, std::int32_t>> extra;   // bytes and items below
    std::multimap<const FSNode*, const FSNode*> back;                          // parent -> collected child
    for (const FSNode* c : collected) {
        back.emplace(c->parent(), c);
        for (const FSNode* up = c->parent(); up; up = up->parent()) {
            extra[up].first += c->size();
            extra[up].second += c->itemCount();
        }
    }
    std::vector<std::string> lines;
    std::vector<std::pair<const FSNode*, std::string>> todo{{&root, "."}};
    while (!todo.empty()) {
        const auto [n, path] = todo.back();
        todo.pop_back();
        const auto more = extra.count(n) ? extra[n] : std::pair<std::int64_t, std::int32_t>{0, 0};
        std::ostringstream line;
        line << path << ' ' << int(n->kind()) << ' ' << n->size() + more.first << ' ' << n->smallSize() << ' '
             << n->smallCount() << ' ' << n->itemCount() + more.second << ' ' << n->extraLink();
        lines.push_back(line.str());
        for (const FSNode* c : n->children())
            todo.emplace_back(c, path + "/" + std::string(c->rawName()));
        for (auto [it, end] = back.equal_range(n); it != end; ++it)
            todo.emplace_back(it->second, path + "/" + std::string(it->second->rawName()));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines)
        out += l + '\n';
    return out;
}

std::int64_t findCount(const std::string& root)
{
    const NativeOutcome find = runNative({"find", root, "-xdev"});
    return find.status == 0 ? std::int64_t(std::count(find.out.begin(), find.out.end(), '\n')) : -1;
}

class Sequence {
public:
    // A store, a Trash and a tree of its own, so that every sequence costs the same.
    explicit Sequence(unsigned seed) : random_(seed), data_(dataFolder_.path())
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_));
    }
    ~Sequence()
    {
        model_.reset();
        world_.reset();
    }

    void start()
    {
        t_.folder("a");
        t_.folder("b");
        t_.folder("b/deep");
        t_.file("a/big", 300000);
        t_.file("a/small", 3000);
        t_.file("b/deep/movie", 500000);
        t_.hardLink("a/big", "b/big-link");
        root_ = QString::fromStdString(t_.root());
        world_ = std::make_unique<FakeWorld>(storeFolder());
        model_ = world_->model();
        model_->startScan(root_);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return !model_->active(); }, 10000));
        checkFullScan();
    }

    QString storeFolder() const { return data_ + QStringLiteral("/Orbisight/Scans"); }

    void step()
    {
        const int what = int(random_() % 10);
        switch (what) {
        case 0: changeTree(); break;
        case 1: rescan(); break;
        case 2: collect(); break;
        case 3: putBack(); break;
        case 4: deleteCollected(); break;
        case 5: rescanFolder(); break;
        case 6: importExport(); break;
        case 7: restart(); break;
        case 8: cliSave(); break;
        default: changeTree(); break;
        }
        check();
    }

    std::string log;   // what the sequence did, for a failure's message

private:
    AppModel& m() { return *model_; }
    bool idle()
    {
        return !m().active() && !m().folderRefresh().running() && m().collector().deletion().isIdle();
    }
    void settle() { ASSERT_TRUE(world_->scheduler.runUntil([&] { return idle(); }, 10000)); }

    template <typename T>
    T& pick(std::vector<T>& from) { return from[random_() % from.size()]; }

    void changeTree()
    {
        const int n = counter_++;
        // Deleted folders come back, so that the tree keeps changing.
        for (const char* folder : {"a", "b", "b/deep"})
            ::mkdir(t_.at(folder).c_str(), 0755);
        switch (random_() % 4) {
        case 0: t_.file("a/new" + std::to_string(n), 100000 + 4096 * (random_() % 20)); log += "add file; "; break;
        case 1: t_.file("b/deep/s" + std::to_string(n), 2000); log += "add small; "; break;
        case 2: {
            const std::string copy = "c" + std::to_string(n);
            runNative({"cp", "-al", t_.at("a"), t_.at(copy)});
            log += "cp -al a " + copy + "; ";
            break;
        }
        default: ::unlink(t_.at("a/small").c_str()); log += "remove a/small; "; break;
        }
    }
    void rescan()
    {
        if (!m().canStartScan())
            return;
        log += "rescan; ";
        m().rescan(root_);
        settle();
        if (m().current() && m().current()->path() == root_ && !m().current()->importedFrom())
            checkFullScan();
    }
    std::vector<FSNode*> collectable()
    {
        std::vector<FSNode*> out;
        if (!m().current())
            return out;
        for (FSNode* n : allNodes(m().current()->root()))
            if (n->parent() && AppModel::isItem(n) && !m().collector().isCollected(n))
                out.push_back(n);
        return out;
    }
    void collect()
    {
        auto items = collectable();
        if (items.empty() || !m().collector().deletion().isIdle())
            return;
        FSNode* n = pick(items);
        log += "collect " + n->nativePath().substr(t_.root().size()) + "; ";
        m().collector().collect(n);
    }
    void putBack()
    {
        auto items = m().collector().items();
        if (items.empty() || !m().collector().deletion().isIdle())
            return;
        log += "put back; ";
        m().collector().uncollect(pick(items));
    }
    void deleteCollected()
    {
        if (!m().collector().canRequestDelete())
            return;
        log += "delete; ";
        m().collector().setDeleteForever(random_() % 2 == 0);
        m().collector().requestDelete();
        world_->scheduler.advance(5.01);
        settle();
    }
    void rescanFolder()
    {
        if (!m().current() || !m().canStartScan())
            return;
        std::vector<FSNode*> folders;
        for (FSNode* n : allNodes(m().current()->root()))
            if (n->isDir())
                folders.push_back(n);
        FSNode* f = pick(folders);
        log += "rescan folder " + f->nativePath().substr(t_.root().size()) + "; ";
        m().rescanFolder(f);
        settle();
    }
    void importExport()
    {
        if (!m().canChangeScan())
            return;
        const std::string file = data_.toStdString() + "/export" + std::to_string(counter_++) + ".json";
        if (runNative({tool, "--quiet", "--export", file, t_.root()}).status != 0)
            return;
        log += "import; ";
        m().openScanFile(file);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return m().current() && m().current()->importedFrom(); }, 10000));
        for (FSNode* n : allNodes(m().current()->root()))
            if (n->parent())
                m().collector().collect(n);
        EXPECT_TRUE(m().collector().items().empty()) << "an imported item was collected";
        m().show(root_);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return m().current() && !m().current()->importedFrom(); }, 10000));
    }
    void restart()
    {
        if (!m().collector().deletion().isIdle())
            return;
        log += "restart; ";
        model_.reset();
        world_->store.waitForWrites();
        world_ = std::make_unique<FakeWorld>(storeFolder());
        world_->preferences.setString(AppModel::reopenKey, root_);
        model_ = world_->model();
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return m().current() != nullptr; }, 10000));
    }
    void cliSave()
    {
        log += "cli save; ";
        ASSERT_EQ(runNative({tool, "--quiet", "--save", t_.root()}).status, 0);
    }

    // The newest saved real scan of the root, as the store lists it.
    std::optional<ScanStore::Entry> newest()
    {
        for (const ScanStore::Entry& e : world_->store.loadIndex())
            if (e.path == root_ && !e.importedFrom)
                return e;
        return std::nullopt;
    }

    void check()
    {
        settle();
        world_->store.waitForWrites();
        world_->scheduler.runPosted();   // what the saves reported
        const auto entry = newest();
        ASSERT_TRUE(entry) << "the scan is no longer saved";
        if (entry->previous)
            EXPECT_LT(entry->previous->date, entry->date) << "history ran backwards";
        const auto& shown = m().current();
        if (!shown || shown->importedFrom() || shown->path() != root_ || shown->date() != entry->date)
            return;   // another program saved a newer scan: the window offers it, the test does not compare
        const auto saved = world_->store.load(*entry);
        ASSERT_TRUE(saved) << "the saved scan does not load";
        EXPECT_EQ(dump(*saved->root()), dump(*shown->root(), m().collector().items()))
            << "the saved scan is not the tree on screen; the notice: " << m().toast().value_or(QString()).toStdString();
    }
    void checkFullScan()
    {
        const FSNode* root = m().current()->root();
        EXPECT_EQ(root->size(), duBytes(t_.root())) << "the total is not du's";
        EXPECT_EQ(std::int64_t(root->itemCount()), findCount(t_.root())) << "the count is not find's";
    }

    std::mt19937 random_;
    QTemporaryDir dataFolder_;
    QString data_;
    TempTree t_;
    QString root_;
    int counter_ = 0;
    std::unique_ptr<FakeWorld> world_;
    std::unique_ptr<AppModel> model_;
};

int sequences()
{
    const QByteArray many = qgetenv("ORBISIGHT_SEQUENCES");
    return many.isEmpty() ? 300 : many.toInt();
}

} // namespace

class ModelSequenceTest : public RealFilesTest {};

TEST_F(ModelSequenceTest, EveryPartAgreesAfterEveryStep)
{
    const QByteArray only = qgetenv("ORBISIGHT_SEQUENCE_SEED");
    const unsigned first = only.isEmpty() ? std::random_device{}() : only.toUInt();
    const int count = only.isEmpty() ? sequences() : 1;
    for (int i = 0; i < count; ++i) {
        const unsigned seed = first + unsigned(i);
        Sequence s(seed);
        s.start();
        for (int step = 0; step < 10 && !HasFailure(); ++step)
            s.step();
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " (ORBISIGHT_SEQUENCE_SEED=" << seed << "): " << s.log;
            return;
        }
    }
}
