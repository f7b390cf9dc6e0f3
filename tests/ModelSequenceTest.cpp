// Random sequences of what a user and other programs do to one scan (scan, scan as
// administrator, collect, put back, delete, rescan a folder, switch scans, open an export, quit
// and start again, a save by orbisight-scan, a scan asked for while another runs), over a real
// tree that changes between steps, hard links across its folders included. After every step the
// parts must agree: the saved scan is the tree on screen, collected items included, and frees
// what the collector says; a full scan is what du and find see; history runs forward; nothing
// imported can be collected. Run as root, every other sequence runs as an ordinary user, so
// that items only root may remove are there, and must be refused before any countdown. A
// failure prints its seed, and ORBISIGHT_SEQUENCE_SEED runs that one sequence again.
#include "AdminStandIns.h"
#include "FakeServices.h"
#include "NativeCommand.h"
#include "LoopVolume.h"
#include "TempTree.h"
#include "TestTrees.h"

#include "Model/interchange/PrivilegedRunner.h"
#include "Model/session/AdminScan.h"
#include "Model/store/ScanFile.h"
#include "Model/store/ScanKey.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

constexpr uid_t nobody = 65534;

// The test, run as root, as the ordinary user nobody until it leaves: root stays the saved
// user, so that a step can make items only root may remove.
class AsUser {
public:
    explicit AsUser(const std::vector<std::string>& owned)
    {
        groups_.resize(std::size_t(std::max(0, ::getgroups(0, nullptr))));
        groups_.resize(std::size_t(std::max(0, ::getgroups(int(groups_.size()), groups_.data()))));
        ok_ = std::all_of(owned.begin(), owned.end(), [](const std::string& path) { return ::chown(path.c_str(), nobody, nobody) == 0; });
        ok_ = ok_ && ::setgroups(0, nullptr) == 0 && ::setresgid(nobody, nobody, 0) == 0 && ::setresuid(nobody, nobody, 0) == 0;
    }
    ~AsUser()
    {
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0)
            std::abort();   // the other tests must not run as nobody
    }
    bool ok() const { return ok_; }

    // Makes, as root, the folder `path` (when `bytes` < 0) or a file of `bytes`: in a child,
    // since the rights of this process are those of all its threads, the store's writer too.
    static bool makeAsRoot(const std::string& path, std::int64_t bytes, mode_t mode = 0755)
    {
        static const std::vector<char> zeros(65536, 'x');
        const pid_t child = ::fork();
        if (child == 0) {
            bool ok = ::seteuid(0) == 0;
            if (ok && bytes < 0)
                ok = ::mkdir(path.c_str(), mode) == 0 && ::chmod(path.c_str(), mode) == 0;
            else if (ok) {
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ok = fd >= 0;
                for (std::int64_t left = bytes; ok && left > 0; left -= std::int64_t(zeros.size()))
                    ok = ::write(fd, zeros.data(), std::size_t(std::min<std::int64_t>(left, zeros.size()))) > 0;
                ok = fd >= 0 && ::close(fd) == 0 && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    std::vector<gid_t> groups_;
    bool ok_ = false;
};

// Whether only root may remove `path`: root's, in root's folder.
bool rootsOwn(const std::string& path)
{
    struct stat item {}, folder {};
    return ::lstat(path.c_str(), &item) == 0 && ::stat(path.substr(0, path.find_last_of('/')).c_str(), &folder) == 0
        && item.st_uid == 0 && folder.st_uid == 0;
}

std::int64_t findCount(const std::string& root)
{
    const NativeOutcome find = runNative({"find", root, "-xdev"});
    return find.status == 0 ? std::int64_t(std::count(find.out.begin(), find.out.end(), '\n')) : -1;
}

class Sequence {
public:
    // A store, a Trash and a tree of its own, so that every sequence costs the same. `under`: a
    // volume that shares extents (btrfs) to make the tree on, where copies share their blocks.
    Sequence(unsigned seed, bool asUser, const std::string& under = {})
        : random_(seed), data_(dataFolder_.path()), t_(under.empty() ? TempTree() : TempTree(under)), asUser_(asUser),
          shares_(!under.empty())
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_));
    }
    ~Sequence()
    {
        model_.reset();
        world_.reset();
        user_.reset();
    }

    void start()
    {
        if (asUser_) {
            user_ = std::make_unique<AsUser>(std::vector<std::string>{data_.toStdString(), t_.root()});
            ASSERT_TRUE(user_->ok()) << "cannot run as nobody";
        }
        t_.folder("a");
        t_.folder("b");
        t_.folder("b/deep");
        t_.file("a/big", 300000);
        t_.file("a/small", 3000);
        t_.file("b/deep/movie", 500000);
        t_.hardLink("a/big", "b/big-link");
        if (user_) {
            // A folder of root's, and a folder where only owners delete, with root's files.
            ASSERT_TRUE(AsUser::makeAsRoot(t_.at("locked"), -1));
            ASSERT_TRUE(AsUser::makeAsRoot(t_.at("locked/root.bin"), 200000));
            ASSERT_TRUE(AsUser::makeAsRoot(t_.at("shared"), -1, 01777));
            ASSERT_TRUE(AsUser::makeAsRoot(t_.at("shared/root.bin"), 100000));
        }
        root_ = QString::fromStdString(t_.root());
        adminKey_ = ScanKey::madeAsAdministrator(root_);
        world_ = std::make_unique<FakeWorld>(storeFolder());
        makeModel();
        model_->startScan(root_);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return !model_->active(); }, 30000));
        checkFullScan();
    }

    QString storeFolder() const { return data_ + QStringLiteral("/Orbisight/Scans"); }

    void step()
    {
        const int what = int(random_() % 16);
        switch (what) {
        case 0: changeTree(); break;
        case 1: rescan(); break;
        case 2: case 14: collect(); break;
        case 3: putBack(); break;
        case 4: deleteCollected(); break;
        case 5: rescanFolder(); break;
        case 6: importExport(); break;
        case 7: restart(); break;
        case 8: cliSave(); break;
        case 10: scanAsAdministrator(); break;
        case 11: switchScan(); break;
        case 12: relinkAndRescanFolder(); break;
        case 13: startWhileRunning(); break;
        case 15: makeRootsOwn(); break;
        default: changeTree(); break;
        }
        check();
    }

    std::string log;   // what the sequence did, for a failure's message

private:
    AppModel& m() { return *model_; }
    void makeModel()
    {
        Services services = world_->services();
        services.privileged = std::make_shared<AsCaller>();
        model_ = std::make_unique<AppModel>(services, QStringList{QStringLiteral("orbisight")});
    }
    bool idle()
    {
        return !m().active() && !m().folderRefresh().running() && !m().adminScan().running() && m().collector().deletion().isIdle()
            && !m().collector().checking();
    }
    void settle() { ASSERT_TRUE(world_->scheduler.runUntil([&] { return idle(); }, 30000)); }
    std::string toast() { return m().toast().value_or(QString()).toStdString(); }
    bool showsAdmin() { return m().current() && ScanKey::of(*m().current()) == adminKey_; }
    // The scan on screen, walked here or as administrator, of the test's tree.
    bool showsOwnScan()
    {
        const auto& shown = m().current();
        return shown && !shown->importedFrom() && shown->path() == root_;
    }
    std::string below(const FSNode* n) { return n->nativePath().substr(t_.root().size()); }
    // Where `n` lies below `root`, as `below` gives it for the scan on screen.
    static std::string below(const FSNode* n, const FSNode* root)
    {
        return n->nativePath().substr(root->nativePath().size());
    }
    FSNode* at(const std::string& below)
    {
        FSNode* n = m().current()->root();
        std::istringstream parts(below);
        for (std::string name; n && std::getline(parts, name, '/');) {
            if (!name.empty())
                n = child(n, name);
        }
        return n;
    }

    template <typename T>
    T& pick(std::vector<T>& from) { return from[random_() % from.size()]; }

    void changeTree()
    {
        const int n = counter_++;
        fresh_ = false;
        // Deleted folders come back, so that the tree keeps changing.
        for (const char* folder : {"a", "b", "b/deep"})
            ::mkdir(t_.at(folder).c_str(), 0755);
        switch (random_() % (shares_ ? 7 : 5)) {
        case 0: t_.file("a/new" + std::to_string(n), 100000 + 4096 * (random_() % 20)); log += "add file; "; break;
        case 5: {
            // A copy sharing the blocks of a file anywhere in the tree, small ones too.
            auto files = ownFiles();
            if (files.empty())
                break;
            const char* folders[] = {"a", "b", "b/deep"};
            const std::string from = pick(files), to = std::string(folders[random_() % 3]) + "/r" + std::to_string(n);
            runNative({"cp", "--reflink=always", t_.at(from), t_.at(to)});
            log += "cp --reflink " + from + " " + to + "; ";
            break;
        }
        case 6: {
            // Part of a file written anew: the blocks it shared there are its own now.
            auto files = ownFiles();
            if (files.empty())
                break;
            const std::string file = pick(files);
            runNative({"dd", "if=/dev/urandom", "of=" + t_.at(file), "bs=4096", "count=2", "conv=notrunc", "status=none"});
            log += "overwrite part of " + file + "; ";
            break;
        }
        case 1: t_.file("b/deep/s" + std::to_string(n), 2000); log += "add small; "; break;
        case 2: {
            const std::string copy = "c" + std::to_string(n);
            runNative({"cp", "-al", t_.at("a"), t_.at(copy)});
            log += "cp -al a " + copy + "; ";
            break;
        }
        case 3:
            if (user_ && QFileInfo::exists(QString::fromStdString(t_.at("shared")))) {
                t_.file("shared/mine" + std::to_string(n), 50000);
                log += "add own file to shared; ";
                break;
            }
            [[fallthrough]];
        default: ::unlink(t_.at("a/small").c_str()); log += "remove a/small; "; break;
        }
    }
    // The regular files of the tree the test's user may write, below the root.
    std::vector<std::string> ownFiles()
    {
        std::vector<std::string> out;
        QDirIterator it(QString::fromStdString(t_.root()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            if (f.isWritable() && !f.isSymLink())
                out.push_back(f.filePath().toStdString().substr(t_.root().size() + 1));
        }
        std::sort(out.begin(), out.end());   // the same sequence on every run of a seed
        return out;
    }
    // Items only root may remove, made between steps.
    void makeRootsOwn()
    {
        if (!user_)
            return changeTree();
        fresh_ = false;
        const std::string name = "r" + std::to_string(counter_++);
        const bool remade = AsUser::makeAsRoot(t_.at("locked"), -1);
        ASSERT_TRUE(AsUser::makeAsRoot(t_.at("locked/" + name), remade || random_() % 2 ? 150000 : -1));
        log += "root makes locked/" + name + "; ";
    }
    // Another name of a file, in another folder, made or removed outside the program, then a
    // rescan of a folder: one holding the name changed leaves the tree what a full walk sees.
    void relinkAndRescanFolder()
    {
        if (!m().canStartScan() || !showsOwnScan() || !m().collector().items().empty())
            return;
        // A folder a deletion took is made again; the rescan of another folder cannot see it.
        for (const char* folder : {"a", "b", "b/deep"})
            if (::mkdir(t_.at(folder).c_str(), 0755) == 0)
                fresh_ = false;
        std::vector<std::string> files, links;   // links: the names this step made ("l<n>")
        for (const char* folder : {"a", "b", "b/deep"}) {
            for (const QFileInfo& f : QDir(QString::fromStdString(t_.at(folder))).entryInfoList(QDir::Files)) {
                const std::string name = std::string(folder) + "/" + f.fileName().toStdString();
                (f.fileName().startsWith(QLatin1Char('l')) ? links : files).push_back(name);
            }
        }
        std::string changed, source;
        bool linkedBefore = false;
        if (!links.empty() && random_() % 3 == 0) {
            changed = pick(links);
            ::unlink(t_.at(changed).c_str());
            log += "unlink " + changed + "; ";
        } else if (!files.empty()) {
            source = pick(files);
            const char* folders[] = {"a", "b", "b/deep"};
            changed = std::string(folders[random_() % 3]) + "/l" + std::to_string(counter_++);
            struct stat st {};
            linkedBefore = ::stat(t_.at(source).c_str(), &st) == 0 && st.st_nlink > 1;
            if (shares_ && random_() % 2) {
                // A copy sharing its blocks: a new file, no other name.
                if (runNative({"cp", "--reflink=always", t_.at(source), t_.at(changed)}).status != 0)
                    return;
                log += "cp --reflink " + source + " " + changed + "; ";
                source.clear();
            } else {
                if (::link(t_.at(source).c_str(), t_.at(changed).c_str()) != 0)
                    return;
                log += "ln " + source + " " + changed + "; ";
            }
        } else {
            return;
        }
        const std::string folder = changed.substr(0, changed.find_last_of('/'));
        // The folder of the name changed, or one of its own above it.
        std::vector<std::string> around;
        for (std::string f = folder; !f.empty(); f = f.find('/') == std::string::npos ? "" : f.substr(0, f.find_last_of('/')))
            around.push_back(f);
        const std::string chosen = pick(around);
        FSNode* node = at("/" + chosen);
        if (!node || !node->isDir())
            return;
        log += "rescan folder /" + chosen + "; ";
        m().rescanFolder(node);
        settle();
        // A file the scan saw with one name, given another in the folder from outside it,
        // is counted again: the tree does not keep the inodes of small files, so nothing
        // tells that its first name is the file just met.
        const bool within = !source.empty() && source.compare(0, chosen.size() + 1, chosen + "/") == 0;
        if (!source.empty() && !linkedBefore && !within)
            fresh_ = false;
        // A copy of a file that shared nothing at the scan: the folder's walk cannot tell
        // which file outside it shares with it, and says so.
        if (toast().find("now share") != std::string::npos)
            fresh_ = false;
        if (fresh_ && showsOwnScan() && !showsAdmin())
            checkFullScan("after a folder rescan of /" + chosen);
    }
    void rescan()
    {
        if (!m().canStartScan())
            return;
        log += "rescan; ";
        m().rescan(root_);
        settle();
        if (showsOwnScan() && !showsAdmin()) {
            checkFullScan();
            fresh_ = true;
        }
    }
    void scanAsAdministrator()
    {
        if (!m().canStartScan())
            return;
        const bool again = m().scans().count(adminKey_) && random_() % 2;
        log += again ? "rescan as administrator; " : "scan as administrator; ";
        if (again)
            m().rescan(adminKey_);
        else
            m().scanAsAdministrator(root_);
        settle();
        ASSERT_TRUE(m().adminScan().problem().isEmpty()) << m().adminScan().problem().toStdString();
        if (showsAdmin()) {
            checkFullScan();
            fresh_ = false;   // a later folder rescan is of the administrator's scan
        }
    }
    void switchScan()
    {
        if (!m().canChangeScan())
            return;
        const QString key = showsAdmin() || !m().scans().count(adminKey_) ? root_ : adminKey_;
        log += "show " + key.toStdString().substr(0, 6) + "; ";
        m().show(key);
        const auto shown = [&] { return m().current() && ScanKey::of(*m().current()) == key; };
        // Known and left: asked for just after the scan on screen gave way to a newer one
        // saved by another program, the newer one may not be read; a second ask reads it.
        if (!world_->scheduler.runUntil(shown, 5000) && toast().find("was saved meanwhile and is kept") != std::string::npos) {
            log += "show again; ";
            m().show(key);
        }
        ASSERT_TRUE(world_->scheduler.runUntil(shown, 30000))
            << "the scan asked for is not shown; on screen: " << (m().current() ? ScanKey::of(*m().current()).toStdString() : "nothing")
            << "; listed unloaded: " << m().savedScans().unloaded().count(key) << ", loading: " << m().savedScans().loading().contains(key)
            << "; the notice: " << toast();
        fresh_ = false;
    }
    // While a scan runs, every other start is refused and changes nothing.
    void startWhileRunning()
    {
        if (!m().canStartScan() || !showsOwnScan())
            return;
        // A rescan of the root waits for the collected items to be put back.
        const int first = int(random_() % (m().collector().items().empty() ? 3 : 2));
        log += "start " + std::to_string(first) + " and others meanwhile; ";
        const auto starts = [&](int which) {
            switch (which) {
            case 0: m().startScan(root_); break;
            case 1: m().scanAsAdministrator(root_); break;
            default: m().rescanFolder(m().current()->root()); break;
            }
        };
        starts(first);
        ASSERT_FALSE(m().canStartScan()) << "a scan runs and another may start";
        const auto shown = m().current();
        const auto scans = m().scans();
        const bool walking = bool(m().active()), admin = m().adminScan().running(), refreshing = m().folderRefresh().running().has_value();
        for (int which = 0; which < 3; ++which) {
            starts(which);
            EXPECT_EQ(bool(m().active()), walking) << "start " << which;
            EXPECT_EQ(m().adminScan().running(), admin) << "start " << which;
            EXPECT_EQ(m().folderRefresh().running().has_value(), refreshing) << "start " << which;
            EXPECT_EQ(m().current(), shown) << "start " << which;
            EXPECT_EQ(m().scans(), scans) << "start " << which;
        }
        settle();
        fresh_ = fresh_ && first != 1;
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
    // Collects `n`, answering Yes to its question; whether it was refused, as only root may
    // remove it.
    void collectAnswered(FSNode* n)
    {
        const bool refused = user_ && rootsOwn(n->nativePath());
        m().collector().collect(n);
        if (m().collector().question())
            m().collector().answer(true);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return !m().collector().checking(); }, 30000));
        if (refused) {
            EXPECT_FALSE(m().collector().isCollected(n)) << "an item only root may remove was collected";
            EXPECT_TRUE(m().collector().deletion().isIdle());
            EXPECT_NE(toast().find("owned by root"), std::string::npos) << toast();
        }
    }
    void collect()
    {
        auto items = collectable();
        if (items.empty() || !m().collector().deletion().isIdle())
            return;
        // Root's items now and then, when there are any.
        std::vector<FSNode*> roots;
        for (FSNode* n : items)
            if (user_ && rootsOwn(n->nativePath()))
                roots.push_back(n);
        FSNode* n = !roots.empty() && random_() % 3 == 0 ? pick(roots) : pick(items);
        log += "collect " + below(n) + "; ";
        collectAnswered(n);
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
        fresh_ = false;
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
        log += "rescan folder " + below(f) + "; ";
        fresh_ = fresh_ && f == m().current()->root();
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
        fresh_ = false;
        m().openScanFile(file);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return m().current() && m().current()->importedFrom(); }, 30000));
        for (FSNode* n : allNodes(m().current()->root()))
            if (n->parent())
                m().collector().collect(n);
        EXPECT_TRUE(m().collector().items().empty()) << "an imported item was collected";
        m().show(root_);
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return m().current() && !m().current()->importedFrom(); }, 30000));
    }
    // Quits and starts again on the scan on screen, read back from the store: the same items
    // collected again free what they freed before.
    void restart()
    {
        if (!m().collector().deletion().isIdle())
            return;
        log += "restart; ";
        const QString key = showsOwnScan() ? ScanKey::of(*m().current()) : root_;
        std::vector<std::string> collected;
        for (const FSNode* n : m().collector().items())
            collected.push_back(below(n));
        const std::int64_t freeable = m().collector().freeable();
        const QDateTime date = showsOwnScan() ? m().current()->date() : QDateTime();
        model_.reset();
        world_->store.waitForWrites();
        world_ = std::make_unique<FakeWorld>(storeFolder());
        world_->preferences.setString(AppModel::reopenKey, key);
        makeModel();
        ASSERT_TRUE(world_->scheduler.runUntil([&] { return m().current() != nullptr; }, 30000));
        fresh_ = fresh_ && ScanKey::of(*m().current()) == key && m().current()->date() == date;
        if (collected.empty() || ScanKey::of(*m().current()) != key || m().current()->date() != date)
            return;   // another program saved a newer scan of another disk
        for (const std::string& path : collected) {
            FSNode* n = at(path);
            ASSERT_TRUE(n) << path << " is not in the reopened scan";
            collectAnswered(n);
            if (!m().collector().isCollected(n))
                return;   // the disk changed under it meanwhile: another program's save
        }
        EXPECT_EQ(m().collector().freeable(), freeable) << "the reopened scan frees other than it did";
    }
    void cliSave()
    {
        log += "cli save; ";
        ASSERT_EQ(runNative({tool, "--quiet", "--save", t_.root()}).status, 0);
    }

    // The newest saved scan of `key`, as the store lists it.
    std::optional<ScanStore::Entry> newest(const QString& key)
    {
        for (const ScanStore::Entry& e : world_->store.loadIndex())
            if (ScanKey::of(e) == key)
                return e;
        return std::nullopt;
    }

    void check()
    {
        settle();
        world_->store.waitForWrites();
        world_->scheduler.runPosted();   // what the saves reported
        for (const QString& key : {root_, adminKey_}) {
            const auto entry = newest(key);
            ASSERT_TRUE(entry || key == adminKey_) << "the scan is no longer saved";
            if (entry && entry->previous)
                EXPECT_LT(entry->previous->date, entry->date) << "history ran backwards";
        }
        const auto& shown = m().current();
        if (!showsOwnScan())
            return;
        const auto entry = newest(ScanKey::of(*shown));
        ASSERT_TRUE(entry) << "the scan on screen is not saved; the notice: " << toast();
        if (shown->date() != entry->date)
            return;   // another program saved a newer scan: the window offers it, the test does not compare
        const auto read = world_->store.read(*entry);
        const auto& saved = read.tree;
        ASSERT_TRUE(saved) << "the saved scan does not load: " << read.problem.toStdString();
        EXPECT_EQ(dump(*saved->root()), dump(*shown->root(), m().collector().items()))
            << "the saved scan is not the tree on screen; the notice: " << toast();
        // The collected items, found in the saved scan, free what the collector says.
        std::vector<FSNode*> there;
        for (const FSNode* n : m().collector().items()) {
            FSNode* s = saved->root();
            std::istringstream parts(below(n));
            for (std::string name; s && std::getline(parts, name, '/');) {
                if (!name.empty())
                    s = child(s, name);
            }
            ASSERT_TRUE(s) << below(n) << " is not in the saved scan";
            there.push_back(s);
        }
        EXPECT_EQ(saved->diskOwners().freedIfDeleted(there), m().collector().freeable())
            << "the saved scan frees other than the collector says";
    }
    void checkFullScan(const std::string& when = "")
    {
        const FSNode* root = m().current()->root();
        if (shares_) {
            // du counts shared blocks once per file: a fresh walk is the measure, item by item
            // (a folder rescanned stays an item of its own where a walk may fold it).
            const auto walked = Scanner(t_.root()).run().tree;
            ASSERT_TRUE(walked);
            EXPECT_EQ(root->size(), walked->root()->size()) << "the total is not a fresh walk's " << when;
            EXPECT_EQ(root->itemCount(), walked->root()->itemCount()) << "the count is not a fresh walk's " << when;
            for (const FSNode* n : allNodes(walked->root()))
                if (const FSNode* mine = n->parent() ? at(below(n, walked->root())) : root)
                    EXPECT_EQ(mine->size(), n->size()) << below(n, walked->root()) << " is not as a fresh walk has it " << when;
            EXPECT_EQ(m().current()->tree()->sharedBytes().saved(), walked->sharedBytes().saved())
                << "the saving by sharing is not a fresh walk's " << when;
        } else {
            EXPECT_EQ(root->size(), duBytes(t_.root())) << "the total is not du's " << when;
        }
        EXPECT_EQ(std::int64_t(root->itemCount()), findCount(t_.root())) << "the count is not find's " << when;
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << "the tree on screen:\n" << dump(*root);
    }

    std::mt19937 random_;
    QTemporaryDir dataFolder_;
    QString data_;
    TempTree t_;
    const bool asUser_;
    const bool shares_;   // the tree is on a volume whose copies share extents
    std::unique_ptr<AsUser> user_;
    QString root_, adminKey_;
    int counter_ = 0;
    bool fresh_ = true;   // the tree on screen is the walk of the disk as it is
    std::unique_ptr<FakeWorld> world_;
    std::unique_ptr<AppModel> model_;
};

int sequences()
{
    const QByteArray many = qgetenv("ORBISIGHT_SEQUENCES");
    return many.isEmpty() ? 300 : many.toInt();
}

} // namespace

class ModelSequenceTest : public RealFilesTest {
protected:
    // `count` random sequences of ten steps (one, of the seed given, when one is), the tree
    // made below `under` when it is given.
    void runSequences(int count, const std::string& under = {})
    {
        const QByteArray only = qgetenv("ORBISIGHT_SEQUENCE_SEED");
        const unsigned first = only.isEmpty() ? std::random_device{}() : only.toUInt();
        count = only.isEmpty() ? count : 1;
        for (int i = 0; i < count; ++i) {
            const unsigned seed = first + unsigned(i);
            Sequence s(seed, ::geteuid() == 0 && seed % 2 == 1, under);
            s.start();
            for (int step = 0; step < 10 && !HasFailure(); ++step)
                s.step();
            if (HasFailure()) {
                ADD_FAILURE() << "seed " << seed << " (ORBISIGHT_SEQUENCE_SEED=" << seed << "): " << s.log;
                return;
            }
        }
    }
};

TEST_F(ModelSequenceTest, EveryPartAgreesAfterEveryStep)
{
    runSequences(sequences());
}

// The same on btrfs, where copies share their blocks: reflinked copies and parts written anew
// come between the steps, and a fresh walk is the measure of the tree on screen.
TEST_F(ModelSequenceTest, EveryPartAgreesOnAVolumeThatSharesExtents)
{
    LoopVolume v("btrfs", 600);
    if (!v.mounted())
        GTEST_SKIP() << "needs root, a loop device and mkfs.btrfs";
    ::chmod(v.path().c_str(), 01777);   // each user's Trash on the volume is made at its top
    runSequences(std::max(1, sequences() / 3), v.path());
}
