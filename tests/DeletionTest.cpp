// Deleting collected items on real files: only the item that was scanned, never across a
// mount, never through a link, names of any bytes into the right Trash, and a failed item
// back in the tree with the size it has now.
#include "FakeServices.h"
#include "GatedFiles.h"
#include "Model/tree/Format.h"
#include "Model/deletion/ItemIdentity.h"
#include "Model/deletion/Removal.h"
#include "Model/store/ScanStore.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// GLib reads the home and data folders once per process, so the private ones this
// program trashes into are set before anything calls it, and shared by all its tests.
class PrivateHome : public ::testing::Environment {
public:
    // GoogleTest calls this once, after registration and before the first test of the run, so no
    // test body can reach GLib ahead of it.
    void SetUp() override
    {
        ::chmod(home_.path().toLocal8Bit().constData(), 0755);
        qputenv("HOME", home_.path().toLocal8Bit());
        // The tests find trashed files through this same variable, by way of trash(), so the
        // folder GLib uses and the folder they look in come from one value.
        qputenv("XDG_DATA_HOME", (home_.path() + QStringLiteral("/data")).toLocal8Bit());
    }
    // Qt cannot remove names that are not UTF-8, which the Trash here holds.
    void TearDown() override
    {
        // The identity is taken just before the removal, so it describes the folder as it is now.
        // When none can be had, the removal is skipped.
        const std::string data = qgetenv("XDG_DATA_HOME").toStdString();
        if (auto identity = ItemIdentity::of(data))
            Removal::removeItem(data, *identity);
    }
    // Tests add "/files/<name>" for a trashed item and "/info/<name>.trashinfo" for its record.
    // The folder lasts for the whole run, so a name left there by one test is still seen by later
    // ones.
    static std::string trash() { return qgetenv("XDG_DATA_HOME").toStdString() + "/Trash"; }

private:
    QTemporaryDir home_;
};
// The initializer runs before main, which registers the environment in time for the run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] auto* const privateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

// Uses lstat so that a link counts as itself, even when its target is gone. Any failure of the
// call, not just a missing file, gives false.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A file that cannot be opened reads as empty text, so a test comparing the result fails on its
// content instead of crashing.
std::string slurp(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    // A read may return fewer bytes than the buffer holds, so only n of them are appended. The
    // loop ends on end of file (0) and on an error (-1) alike.
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    if (fd >= 0)
        ::close(fd);
    return text;
}

// A mount made for one test and gone after it, whatever happens in between: it is found by
// its mount ID, so a deletion that wrongly carried it elsewhere cannot strand it.
class Mounted {
public:
    // A failed mount leaves id_ empty: ok() then says so and the destructor does nothing. The ID
    // is read through the target path straight after mounting, when that path leads to the new
    // mount.
    Mounted(const std::string& source, const std::string& target, const char* type, unsigned long flags,
            const char* options = nullptr)
    {
        if (::mount(source.c_str(), target.c_str(), type, flags, options) == 0)
            id_ = idOf(target);
    }
    // A small ext4 file system in an image file, through a loop device.
    static std::unique_ptr<Mounted> ext4(const std::string& image, const std::string& target)
    {
        // The steps are joined with &&, so the first failure makes the whole command fail and no
        // ID is recorded. Paths are put in single quotes for the shell and so must not contain one
        // themselves.
        const std::string make = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image
                               + "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + target + "' 2>/dev/null";
        // Uses new because the default constructor is private, out of reach of std::make_unique.
        auto m = std::unique_ptr<Mounted>(new Mounted);
        if (std::system(make.c_str()) == 0)
            m->id_ = idOf(target);
        return m;
    }
    // Looks up where the mount is now, by ID, instead of remembering the target path. If no row
    // has the ID, nothing is unmounted. MNT_DETACH lets the unmount succeed even while something
    // still has a file open on it.
    ~Mounted()
    {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (id_ && table.open(QIODevice::ReadOnly))
            for (const Volumes::Mount& m : Volumes::parseMountInfo(table.readAll()))
                if (std::uint64_t(m.id) == *id_)
                    ::umount2(QFile::encodeName(m.mountPoint).constData(), MNT_DETACH);
    }
    bool ok() const { return id_.has_value(); }

private:
    Mounted() = default;
    static std::optional<std::uint64_t> idOf(const std::string& path)
    {
        // A kernel that does not know STATX_MNT_ID succeeds but leaves the bit out of stx_mask.
        // Without the mask test, the zero left in the field would pass for a real mount ID.
        struct statx sx {};
        if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
            return std::nullopt;
        return sx.stx_mnt_id;
    }
    std::optional<std::uint64_t> id_;
};

// Removes a file by its own bytes when a test ends; Qt's temporary folder cannot remove a
// name that is not UTF-8.
struct UnlinkOnExit {
    std::string path;
    ~UnlinkOnExit() { ::unlink(path.c_str()); }
};

// Asks the mount table, not device numbers: a bind mount of the same disk has the same device
// number as its parent folder and would go unnoticed. The path must match a row's mount point
// exactly.
bool isMountPoint(const std::string& path)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    table.open(QIODevice::ReadOnly);
    for (const Volumes::Mount& m : Volumes::parseMountInfo(table.readAll()))
        if (m.mountPoint == QString::fromStdString(path))
            return true;
    return false;
}

// A file nobody can remove, root included, until the guard goes.
class Undeletable {
public:
    // Root ignores permission bits but not the immutable flag. Setting the flag needs privilege
    // and a file system that supports it, so callers check ok() before relying on the guard.
    explicit Undeletable(const std::string& path) : path_(path) { ok_ = set(FS_IMMUTABLE_FL); }
    // Clears the flag only if it was set here. The guard has to go before the temporary folder is
    // cleaned up, so it is declared after the TempTree and is thus destroyed first.
    ~Undeletable()
    {
        if (ok_)
            set(0);
    }
    bool ok() const { return ok_; }

private:
    bool set(int flags) const
    {
        // Opening for reading is still allowed on an immutable file, which is what lets the
        // destructor take the flag off again.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int current = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
        // Only the immutable bit changes: it is cleared, then `flags` is added.
        // set(FS_IMMUTABLE_FL) turns it on, set(0) turns it off, and the file's other flags are
        // written back as they were read.
        current = (current & ~FS_IMMUTABLE_FL) | flags;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
        ::close(fd);
        return done;
    }
    std::string path_;
    bool ok_ = false;
};

// The notice as text, so that a failure shows it readably.
std::string toast(const AppModel& m) { return m.toast() ? m.toast()->toStdString() : "(no notice)"; }

enum class Way { trash, forever };
const char* wayName(Way way) { return way == Way::trash ? "to the Trash" : "for good"; }

// The usual path through a test is to build a TempTree, scan it, collect nodes from the scanned
// tree, call deleteAll, then compare the disk, the tree and the notice. GoogleTest makes a new
// fixture for each test, so `world` starts fresh, while the Trash of PrivateHome is shared.
class DeletionTest : public ::testing::Test {
protected:

    std::unique_ptr<AppModel> scanned(const std::string& path)
    {
        auto m = world.model();
        m->startScan(QString::fromStdString(path));
        // The scan goes on after startScan returns, so the scheduler is run until the model is no
        // longer active. This is an EXPECT because ASSERT works only in functions returning void.
        EXPECT_TRUE(world.scheduler.runUntil([&] { return !m->active(); }));
        return m;
    }
    // A scan of `path` by a model whose deletions pass `gated`.
    std::unique_ptr<AppModel> scannedThrough(GatedFiles& gated, const std::string& path)
    {
        // The other services come from `world`, so saved() reads the same store this model writes
        // to. Tests declare `gated` before the model, which keeps it alive until the model is
        // gone.
        auto m = std::make_unique<AppModel>(Services{world.scheduler, world.desktop, gated, world.preferences, world.events,
                                                     world.store, [this] { return world.volumes; }, [] { return true; },
                                                     VolumeListing::atHand},
                                            QStringList{QStringLiteral("orbisight")});
        m->startScan(QString::fromStdString(path));
        EXPECT_TRUE(world.scheduler.runUntil([&] { return !m->active(); }));
        return m;
    }
    // The saved scan of `path`, as the next start reads it.
    std::shared_ptr<FSTree> saved(const std::string& path)
    {
        // Pending writes are finished before the index is read, as the lookup could otherwise find
        // the scan from before the deletion. A path with no entry gives null.
        world.store.waitForWrites();
        for (const ScanStore::Entry& e : world.store.loadIndex())
            if (e.path == QString::fromStdString(path))
                return world.store.load(e);
        return nullptr;
    }
    // The choice of way is set on each call, before the request, so nothing carries over from an
    // earlier deletion. A failed ASSERT here returns only from this helper: the failure is
    // recorded and the test body goes on.
    void deleteAll(AppModel& m, Way way)
    {
        m.collector().setDeleteForever(way == Way::forever);
        m.collector().requestDelete();
        world.scheduler.advance(5.01);
        ASSERT_TRUE(world.scheduler.runUntil([&] { return m.collector().deletion().isIdle(); }));
    }

    FakeWorld world;
};

// Follows names down from `n`. Once a step is missing the result stays null, so at(top, {"a",
// "b"}) is null when there is no "a", and callers need only one check at the end.
FSNode* at(FSNode* n, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        n = n ? child(n, name) : nullptr;
    return n;
}

} // namespace

TEST_F(DeletionTest, AFolderHoldingABindMountIsNotTouchedEitherWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "bind mounts need root";
    for (Way way : {Way::trash, Way::forever}) {
        SCOPED_TRACE(wayName(way));
        TempTree t;
        t.folder("item");
        t.file("item/own.bin", 100000);
        t.folder("item/mnt");
        t.folder("other");
        t.file("other/precious.bin", 100000);
        // Through the bind mount, other/precious.bin is also item/mnt/precious.bin, so a deletion
        // that walked into the mount would destroy a file outside the item. Declared after `t`,
        // the mount is gone before the temporary tree is.
        Mounted bind(t.at("other"), t.at("item/mnt"), nullptr, MS_BIND);
        ASSERT_TRUE(bind.ok());

        auto m = scanned(t.root());
        FSNode* top = m->current()->root();
        FSNode* item = at(top, {"item"});
        ASSERT_TRUE(item);
        // Taken before the deletion, to show later that a refused item keeps its size and its
        // place in the tree.
        const std::int64_t topSize = top->size(), itemSize = item->size();
        m->collector().collect(item);
        deleteAll(*m, way);

        EXPECT_TRUE(exists(t.at("other/precious.bin")));
        // The item's own file survives too: the refusal comes before anything is removed, unlike
        // in the test of the bare walk below.
        EXPECT_TRUE(exists(t.at("item/own.bin")));
        EXPECT_TRUE(isMountPoint(t.at("item/mnt")));
        EXPECT_FALSE(exists(PrivateHome::trash() + "/files/item"));
        EXPECT_FALSE(item->detached());
        EXPECT_EQ(item->size(), itemSize);
        EXPECT_EQ(top->size(), topSize);
        EXPECT_EQ(toast(*m), "1 item could not be removed: “item” holds the mount point " + t.at("item/mnt"));
    }
}

TEST_F(DeletionTest, TheRemovalWalkItselfNeverEntersAnotherMount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    struct Case { const char* name; const char* type; unsigned long flags; };
    // A null type means a bind mount with "other" as its source; otherwise a new tmpfs is mounted.
    // The first shares its device number with the item and the second does not, so the walk has to
    // notice both kinds.
    const Case cases[] = {{"a bind mount of the same disk", nullptr, MS_BIND}, {"a tmpfs", "tmpfs", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree t;
        t.folder("item");
        t.folder("item/deep");
        t.folder("item/deep/mnt");
        t.file("item/own.bin", 1000);
        t.folder("other");
        Mounted mount(c.type ? std::string("tmpfs") : t.at("other"), t.at("item/deep/mnt"), c.type, c.flags);
        ASSERT_TRUE(mount.ok());
        // Written after mounting, so the file lies on the mounted side: in "other" for the bind
        // mount, in the tmpfs for the other case.
        t.file("item/deep/mnt/precious.bin", 1000);

        // Straight to the walk, past the mount-table check.
        const auto found = findItem(t.at("item"), *ItemIdentity::of(t.at("item")));
        ASSERT_TRUE(found);
        const auto failure = Removal::removeFound(*found, t.at("item"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->reason, QStringLiteral("“item” holds the mount point ") + QString::fromStdString(t.at("item/deep/mnt")));
        // The walk meets the mount only on its way down, so what lies outside it can already be
        // gone. Here own.bin is removed while the mount and its file stay, hence partlyRemoved.
        EXPECT_EQ(failure->effect, DeleteFailure::Effect::partlyRemoved);
        EXPECT_FALSE(exists(t.at("item/own.bin")));
        EXPECT_TRUE(exists(t.at("item/deep/mnt/precious.bin")));
        EXPECT_TRUE(isMountPoint(t.at("item/deep/mnt")));
    }
}

TEST_F(DeletionTest, AnItemThatChangedSinceTheScanIsNotTouched)
{
    struct Case {
        const char* name;
        std::function<void(const TempTree&)> change;
        const char* survivor;   // where the scanned item's file is now
        const char* newcomer;   // a file that took the item's place, if any
    };
    const Case cases[] = {
        {"a folder on its path became a link",
         [](const TempTree& t) {
             // The old path still leads to the very same item, now by way of the link, so
             // comparing the identity of the last component alone would not notice the change. The
             // link on the way has to be refused.
             ASSERT_EQ(::rename(t.at("a").c_str(), t.at("a.real").c_str()), 0);
             t.symlink("a.real", "a");
         },
         "a.real/b/item/data.bin", nullptr},
        {"another item took its name",
         [](const TempTree& t) {
             // Here the path holds no link, but the name now belongs to a different folder. Only
             // the identity kept from the scan tells the two apart.
             ASSERT_EQ(::rename(t.at("a/b/item").c_str(), t.at("a/b/was").c_str()), 0);
             t.folder("a/b/item");
             t.file("a/b/item/new.bin", 1000);
         },
         "a/b/was/data.bin", "a/b/item/new.bin"},
    };
    for (Way way : {Way::trash, Way::forever}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + wayName(way));
            TempTree t;
            t.folder("a");
            t.folder("a/b");
            t.folder("a/b/item");
            t.file("a/b/item/data.bin", 100000);
            auto m = scanned(t.root());
            FSNode* item = at(m->current()->root(), {"a", "b", "item"});
            ASSERT_TRUE(item);
            const std::int64_t itemSize = item->size();
            // Collected while the disk still matches the scan, so that the change falls between
            // collecting and deleting.
            collectChecked(*m, world.scheduler, item);
            c.change(t);
            deleteAll(*m, way);

            EXPECT_TRUE(exists(t.at(c.survivor)));
            // The newcomer must survive as well: it was never scanned, and deleting by name alone
            // would take it.
            if (c.newcomer) {
                EXPECT_TRUE(exists(t.at(c.newcomer)));
            }
            EXPECT_FALSE(exists(PrivateHome::trash() + "/files/item"));
            EXPECT_FALSE(item->detached());
            EXPECT_EQ(item->size(), itemSize);
            EXPECT_EQ(toast(*m), "1 item could not be removed: “item” changed since the scan");
        }
    }
}

TEST_F(DeletionTest, ANameThatIsNotUtf8GoesToTheTrashUnderItsOwnBytes)
{
    TempTree t;
    const std::string name = "caf\xe9-\xff.bin";   // Latin-1, as old disks write it
    t.file(name, 100000);
    // Declared after `t`, so it runs before the folder is cleaned up. When the deletion worked,
    // the name is already gone and the unlink simply fails.
    const UnlinkOnExit cleanup{t.at(name)};
    t.file("other.bin", 100000);
    auto m = scanned(t.root());
    FSNode* item = child(m->current()->root(), name);
    ASSERT_TRUE(item);
    m->collector().collect(item);
    deleteAll(*m, Way::trash);

    EXPECT_FALSE(exists(t.at(name)));
    EXPECT_TRUE(exists(PrivateHome::trash() + "/files/" + name));
    const std::string info = slurp(PrivateHome::trash() + "/info/" + name + ".trashinfo");
    // The record stores the path percent-encoded byte by byte: 0xE9 becomes %E9 and 0xFF becomes
    // %FF. Had the name been converted to UTF-8 on the way, other bytes would appear here and
    // restoring would miss the original name.
    EXPECT_NE(info.find("caf%E9-%FF.bin"), std::string::npos) << info;
    EXPECT_TRUE(item->detached());
    EXPECT_EQ(toast(*m), (Fmt::size(item->size()) + " moved to the Trash — empty the Trash to get the space back").toStdString());
}

TEST_F(DeletionTest, AnItemOnAnotherVolumeUsesThatVolumesTrashOrStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts need root";
    enum class Volume { ext4, readOnlyExt4, tmpfs };
    struct Case { const char* name; Volume volume; bool trashed; };
    // `trashed` tells which half of the checks below applies: moved into the volume's own Trash,
    // or left in place with a notice.
    const Case cases[] = {
        {"an ext4 volume", Volume::ext4, true},
        {"a read-only ext4 volume", Volume::readOnlyExt4, false},
        {"a tmpfs, which GIO gives no Trash", Volume::tmpfs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree t;
        t.folder("vol");
        const std::string vol = t.at("vol");
        auto mount = c.volume == Volume::tmpfs ? std::make_unique<Mounted>("tmpfs", vol, "tmpfs", 0, "size=4m")
                                               : Mounted::ext4(t.at("image"), vol);
        if (!mount->ok())
            GTEST_SKIP() << "cannot mount " << c.name;
        t.file("vol/data.bin", 100000);
        // The file is written and its identity taken while the volume is still writable; the
        // read-only case is remounted only after that.
        const ItemIdentity before = *ItemIdentity::of(vol + "/data.bin");
        if (c.volume == Volume::readOnlyExt4) {
            ASSERT_EQ(::mount(nullptr, vol.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        }

        auto m = scanned(vol);
        FSNode* item = child(m->current()->root(), "data.bin");
        ASSERT_TRUE(item);
        m->collector().collect(item);
        deleteAll(*m, Way::trash);

        EXPECT_FALSE(exists(PrivateHome::trash() + "/files/data.bin"));   // never copied home
        // A volume's own Trash is named after the user ID, which is 0 because this test runs only
        // as root.
        const std::string trashed = vol + "/.Trash-0/files/data.bin";
        if (c.trashed) {
            EXPECT_FALSE(exists(vol + "/data.bin"));
            ASSERT_TRUE(ItemIdentity::of(trashed));
            // A rename within one file system keeps the inode number, while a copy would get a new
            // one.
            EXPECT_EQ(ItemIdentity::of(trashed)->inode, before.inode);   // moved, not copied
            EXPECT_TRUE(exists(vol + "/.Trash-0/info/data.bin.trashinfo"));
            EXPECT_TRUE(item->detached());
        } else {
            // Compares an optional with a value, so a missing file fails here too, as does a file
            // replaced by another.
            EXPECT_EQ(ItemIdentity::of(vol + "/data.bin"), before);
            EXPECT_FALSE(exists(trashed));
            EXPECT_FALSE(item->detached());
            EXPECT_THAT(toast(*m), ::testing::StartsWith("1 item could not be removed: “data.bin” could not be moved to the Trash: "));
        }
    }
}

// What is left is walked again by the folder's own bytes, whether or not they are UTF-8.
TEST_F(DeletionTest, AFolderRemovedOnlyInPartComesBackWithWhatIsLeft)
{
    // The second name is split into two literals because a hex escape takes every hex digit that
    // follows: "\xe9cs" would read the c as part of the number.
    for (const std::string name : {"docs", "d\xe9" "cs"}) {
        TempTree t;
        t.folder(name);
        t.file(name + "/a.bin", 300000);
        t.folder(name + "/keep");
        t.file(name + "/keep/stuck.bin", 100000);
        t.file("notes.bin", 100000);
        std::unique_ptr<Undeletable> immutable;
        // Two ways to make stuck.bin stay. Root needs the immutable flag; for other users a folder
        // without write permission is enough, since removing a file changes the folder that holds
        // it.
        if (::geteuid() == 0) {
            immutable = std::make_unique<Undeletable>(t.at(name + "/keep/stuck.bin"));
            if (!immutable->ok())
                GTEST_SKIP() << "this file system has no immutable files";
        } else {
            ASSERT_EQ(::chmod(t.at(name + "/keep").c_str(), 0555), 0);
        }
        auto m = scanned(t.root());
        FSNode* top = m->current()->root();
        FSNode* docs = at(top, {name.c_str()});
        ASSERT_TRUE(docs) << name;
        // The space of a.bin is measured now, while it exists; it is exactly what the top folder
        // should lose.
        const std::int64_t topSize = top->size(), gone = t.allocated(name + "/a.bin");
        m->collector().collect(docs);
        deleteAll(*m, Way::forever);
        // Makes the folder writable again so that the temporary tree can be cleaned up.
        if (::geteuid() != 0)
            ::chmod(t.at(name + "/keep").c_str(), 0755);

        EXPECT_FALSE(exists(t.at(name + "/a.bin"))) << name;
        EXPECT_TRUE(exists(t.at(name + "/keep/stuck.bin"))) << name;
        // Looked up anew by name instead of through `docs`, as the test is about the node that
        // stands in the tree after the deletion.
        FSNode* now = at(top, {name.c_str()});
        ASSERT_TRUE(now) << name;
        // What is left is the two folders themselves plus stuck.bin. Folders take up space of
        // their own, so the file alone would give too small a figure.
        const std::int64_t left = t.allocated(name) + t.allocated(name + "/keep") + t.allocated(name + "/keep/stuck.bin");
        EXPECT_EQ(now->size(), left) << name;
        EXPECT_EQ(top->size(), topSize - gone) << name;
        EXPECT_TRUE(at(now, {"keep", "stuck.bin"})) << name;
        EXPECT_FALSE(at(now, {"a.bin"})) << name;
        EXPECT_EQ(top->children()[0], now) << name;   // at its sorted place: it is still the largest
        // The name comes from the node, not from the raw bytes, because the notice is text and
        // cannot hold the byte 0xE9 on its own.
        EXPECT_THAT(toast(*m), ::testing::StartsWith("1 item could not be removed: “" + now->name().toStdString() + "”: "));
    }
}

TEST_F(DeletionTest, SkippingTheTrashIsAChoiceForOneDeletion)
{
    TempTree t;
    t.file("first.bin", 100000);
    t.file("second.bin", 100000);
    auto m = scanned(t.root());
    FSNode* top = m->current()->root();
    m->collector().collect(child(top, "first.bin"));
    deleteAll(*m, Way::forever);
    // The choice has fallen back to the Trash by itself once the deletion is over.
    EXPECT_FALSE(m->collector().deleteForever());
    EXPECT_FALSE(exists(PrivateHome::trash() + "/files/first.bin"));

    m->collector().collect(child(top, "second.bin"));
    // Does not go through deleteAll, which would set the choice explicitly and so hide whether the
    // earlier one had lingered.
    m->collector().requestDelete();
    world.scheduler.advance(5.01);
    ASSERT_TRUE(world.scheduler.runUntil([&] { return m->collector().deletion().isIdle(); }));
    EXPECT_FALSE(exists(t.at("second.bin")));
    EXPECT_TRUE(exists(PrivateHome::trash() + "/files/second.bin"));
}

// Stopped while it holds its first item, a deletion finishes that item and touches no other:
// the item is gone from the disk and from the saved scan, the others stay in both.
TEST_F(DeletionTest, StoppedAtASafePointItEndsAfterTheItemInHand)
{
    for (Way way : {Way::trash, Way::forever}) {
        SCOPED_TRACE(wayName(way));
        TempTree t;
        const char* const names[] = {"a.bin", "b.bin", "c.bin", "d.bin"};
        // Sizes run 400000, 300000, 200000, 100000, so each item differs and the totals show which
        // one went.
        for (int i = 0; i < 4; ++i)
            t.file(names[i], 400000 - 100000 * i);
        GatedFiles gated(world.files);
        auto m = scannedThrough(gated, t.root());
        FSNode* top = m->current()->root();
        const std::int64_t topSize = top->size(), first = child(top, "a.bin")->size();
        for (const char* name : names)
            m->collector().collect(child(top, name));
        m->collector().setDeleteForever(way == Way::forever);
        m->collector().requestDelete();
        world.scheduler.advance(5.01);
        // Waits until the first item is held at the gate, so that the stop below arrives while
        // that item is in hand and not before or after it.
        ASSERT_TRUE(gated.waitForItem(1));
        EXPECT_TRUE(m->collector().deletionRunning());
        m->collector().stopAtSafePoint();
        // The gate opens for all four items. If the last three stay, it is because of the stop and
        // not because they were held back.
        gated.letThrough(4);
        ASSERT_TRUE(world.scheduler.runUntil([&] { return m->collector().deletion().isIdle(); }));

        EXPECT_FALSE(exists(t.at("a.bin")));
        // One check for both ways: in the Trash when trashing, absent when deleting for good. The
        // Trash outlives the pass, so its a.bin and its record are unlinked at the end; otherwise
        // the second pass would find the first one's file.
        EXPECT_EQ(exists(PrivateHome::trash() + "/files/a.bin"), way == Way::trash);
        EXPECT_TRUE(m->collector().items().empty());
        EXPECT_FALSE(child(top, "a.bin"));
        EXPECT_EQ(top->size(), topSize - first);
        EXPECT_EQ(toast(*m), ("Deletion stopped: " + Fmt::size(first)
                              + (way == Way::trash ? " moved to the Trash" : " deleted") + ", 3 items left in place")
                                 .toStdString());
        // The saved scan must agree with the tree in memory: a.bin gone, the total smaller by its
        // size, the other three still listed.
        const auto file = saved(t.root());
        ASSERT_TRUE(file);
        EXPECT_FALSE(child(file->root(), "a.bin"));
        EXPECT_EQ(file->root()->size(), topSize - first);
        for (const char* name : {"b.bin", "c.bin", "d.bin"}) {
            EXPECT_TRUE(exists(t.at(name))) << name;
            EXPECT_TRUE(child(top, name)) << name;
            EXPECT_TRUE(child(file->root(), name)) << name;
        }
        ::unlink((PrivateHome::trash() + "/files/a.bin").c_str());
        ::unlink((PrivateHome::trash() + "/info/a.bin.trashinfo").c_str());
    }
}

// The model going while an item is in hand (the window closed by other means) ends the
// deletion first: whatever left the disk leaves the saved scan, whatever stayed is in it.
TEST_F(DeletionTest, TheModelGoingMidDeletionSavesWhatWasRemoved)
{
    TempTree t;
    const char* const names[] = {"a.bin", "b.bin", "c.bin", "d.bin"};
    for (int i = 0; i < 4; ++i)
        t.file(names[i], 400000 - 100000 * i);
    GatedFiles gated(world.files);
    auto m = scannedThrough(gated, t.root());
    for (const char* name : names)
        m->collector().collect(child(m->current()->root(), name));
    m->collector().setDeleteForever(true);
    m->collector().requestDelete();
    world.scheduler.advance(5.01);
    ASSERT_TRUE(gated.waitForItem(1));
    // The gate is opened from a second thread because this one is busy destroying the model, which
    // has to see the held item finished. Opening it beforehand on this thread could let the
    // deletion run on before the model goes.
    std::thread release([&] { gated.letThrough(4); });
    m.reset();
    release.join();

    EXPECT_FALSE(exists(t.at("a.bin")));
    const auto file = saved(t.root());
    ASSERT_TRUE(file);
    // Does not say which of the later items went, as that depends on timing. The rule is that the
    // disk and the saved scan agree on each of them.
    for (const char* name : names)
        EXPECT_EQ(exists(t.at(name)), child(file->root(), name) != nullptr) << name;
}

TEST(Removal, RemovesATreeFarDeeperThanAPathCanBeLong)
{
    TempTree t;
    t.folder("item");
    // With its slash, each level adds 61 bytes: 150 levels make 9150, against a PATH_MAX of 4096.
    // No single path can name the bottom, so the tree is built, and has to be removed, relative to
    // open folders.
    const std::string name(60, 'd');
    int fd = ::open(t.at("item").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (int depth = 0; depth < 150; ++depth) {   // 150 × 61 bytes: twice PATH_MAX
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        ::close(::openat(fd, "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        // The next folder is opened before the current one is closed, so just one descriptor is
        // carried from level to level, whatever the depth.
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    ::close(fd);
    const auto failure = Removal::removeItem(t.at("item"), *ItemIdentity::of(t.at("item")));
    // The message after << is evaluated only when the check fails, that is, when there is a
    // failure to read the reason from.
    EXPECT_FALSE(failure) << failure->reason.toStdString();
    EXPECT_FALSE(exists(t.at("item")));
}

TEST(Removal, AMountAtOrBelowAnItemIsNamed)
{
    // The table is plain text in the format of /proc/self/mountinfo, so this test mounts nothing
    // and needs no root. The fifth field is the mount point, where a space is written as the octal
    // escape \040.
    const QByteArray table = "21 1 0:40 / / rw - ext4 /dev/vda1 rw\n"
                             "22 21 0:41 / /data/item rw - tmpfs tmpfs rw\n"
                             "23 21 0:42 / /data/box/deep/mnt rw - ext4 /dev/vdb1 rw\n"
                             "24 21 0:43 / /data/boxes rw - tmpfs tmpfs rw\n"
                             "25 21 0:44 / /data/with\\040space rw - tmpfs tmpfs rw\n";
    struct Case { const char* path; std::optional<QString> reason; };
    // Paths must match by whole components: /data/bo is no parent of /data/box, and /data/item2 is
    // not /data/item. For /data/box the reason names the mount deep inside it, not the neighbour
    // /data/boxes. The last case needs the escape decoded before comparing.
    const Case cases[] = {
        {"/data/item", QStringLiteral("“item” is a mount point")},
        {"/data/box", QStringLiteral("“box” holds the mount point /data/box/deep/mnt")},
        {"/data/bo", std::nullopt},
        {"/data/item2", std::nullopt},
        {"/data/with space", QStringLiteral("“with space” is a mount point")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Removal::mountReason(c.path, table), c.reason) << c.path;
}
