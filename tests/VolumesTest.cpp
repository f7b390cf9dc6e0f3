/*
 * Checks how a mount table becomes the list of volumes a user sees: the text is parsed, covered
 * and unwanted mounts drop out, the rest become facts, and the facts become sorted VolumeInfo
 * values. The rules of each stage are tested alone on hand-written tables, so those results do not
 * depend on the machine. Where figures come from the live system, only relations that hold on any
 * machine are checked. The last test mounts a file system that stops answering and follows the
 * state that MountProbe keeps from one load to the next.
 */
#include "HangFs.h"
#include "Model/walk/MountProbe.h"
#include "Model/walk/Volumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <ostream>

// Readable failure messages for names and paths.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Fills in only what the caller gives; the other fields stay as they are by default, which stands
// for a fact that was not reported. A null name leaves the name unset, while "" sets an empty one,
// and the tests need both.
VolumeFacts facts(const char* path, const char* name, std::optional<std::int64_t> total)
{
    VolumeFacts f;
    f.path = QString::fromUtf8(path);
    if (name)
        f.name = QString::fromUtf8(name);
    f.total = total;
    return f;
}

// Keeps the order of the volumes, so one comparison checks both which are listed and how they are
// sorted.
QStringList names(const std::vector<VolumeInfo>& volumes)
{
    QStringList out;
    for (const VolumeInfo& v : volumes)
        out << v.name;
    return out;
}

QStringList mountPoints(const std::vector<Volumes::Mount>& mounts)
{
    QStringList out;
    for (const Volumes::Mount& m : mounts)
        out << m.mountPoint;
    return out;
}

// The subtitle cases overwrite the path, the format and the flags, so what they share from here is
// the total, 500,000,000,000 bytes, which reads as "500 GB".
VolumeInfo startupDisk()
{
    VolumeInfo v;
    v.path = QStringLiteral("/");
    v.name = QStringLiteral("Computer");
    v.total = 500'000'000'000;
    v.free = 100'000'000'000;
    v.freePurgeable = 120'000'000'000;
    v.format = QStringLiteral("ext4");
    v.isInternal = true;
    return v;
}

} // namespace

// A total that is missing, zero or negative drops the volume. Browsability is optional, and only
// an explicit false excludes: a volume that says nothing about it is listed.
TEST(Volumes, OnlyBrowsableVolumesWithACapacityAreListed)
{
    std::vector<VolumeFacts> input = {
        facts("/mnt/none", "no total", std::nullopt),
        facts("/mnt/zero", "zero total", 0),
        facts("/mnt/negative", "negative total", -4096),
        facts("/mnt/file", "not browsable", 1000),
        facts("/mnt/unsaid", "browsable unsaid", 1000),
        facts("/mnt/yes", "browsable", 1000),
    };
    // Index 3 is /mnt/file and index 5 is /mnt/yes, so these two lines depend on the order of the
    // list above. Index 4 stays unset on purpose.
    input[3].isBrowsable = false;
    input[5].isBrowsable = true;
    // The two come out in the reverse of their input order, because the result is sorted by name.
    EXPECT_EQ(names(Volumes::fromFacts(input)), QStringList({"browsable", "browsable unsaid"}));
}

// The purgeable figure is the larger of the two reported ones, with a missing one counting as 0:
// 100 and 50 give 100, 100 and 300 give 300. Free space follows the plain figure alone, so it is 0
// when only the other is known.
TEST(Volumes, FreePurgeableIsNeverBelowFree)
{
    struct Case { std::optional<std::int64_t> available, important; std::int64_t free, freePurgeable; };
    const Case cases[] = {
        {100, 50, 100, 100},
        {100, 100, 100, 100},
        {100, 300, 100, 300},
        {100, std::nullopt, 100, 100},
        {std::nullopt, 300, 0, 300},
        {std::nullopt, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        VolumeFacts f = facts("/mnt/a", "A", 1000);
        f.available = c.available;
        f.availableForImportantUsage = c.important;
        const auto volumes = Volumes::fromFacts({f});
        ASSERT_EQ(volumes.size(), 1u);
        // In the failure message -1 stands for a figure that was not reported.
        EXPECT_EQ(volumes[0].free, c.free) << c.available.value_or(-1) << " " << c.important.value_or(-1);
        EXPECT_EQ(volumes[0].freePurgeable, c.freePurgeable) << c.available.value_or(-1) << " " << c.important.value_or(-1);
    }
}

// A missing name and an empty one are treated alike: the last part of the path is used, and a
// trailing slash does not count, so /mnt/backup/ becomes "backup". The root has no last part and
// shows as "/".
TEST(Volumes, UnreportedFactsTakeTheirDefaults)
{
    VolumeFacts unnamed = facts("/run/media/alice/USB STICK", nullptr, 1000);
    VolumeFacts emptyName = facts("/mnt/backup/", "", 1000);
    VolumeFacts root = facts("/", nullptr, 1000);
    const auto volumes = Volumes::fromFacts({unnamed, emptyName, root});
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(names(volumes), QStringList({"/", "backup", "USB STICK"}));
    // Index 2 is the USB stick, since the root comes first and "backup" sorts before it. A volume
    // that reports nothing counts as local, but neither internal nor removable.
    const VolumeInfo& v = volumes[2];
    EXPECT_EQ(v.format, QString());
    EXPECT_FALSE(v.isInternal);
    EXPECT_FALSE(v.isRemovable);
    EXPECT_TRUE(v.isLocal);
}

// The root leads even with a name that would sort last. Case is ignored and digits compare as
// numbers; a plain comparison would put "Beta" before "alpha" and "Disk 10" before "Disk 9".
TEST(Volumes, RootComesFirstThenNamesInNaturalOrder)
{
    const std::vector<VolumeFacts> input = {
        facts("/mnt/10", "Disk 10", 1), facts("/mnt/z", "zeta", 1), facts("/mnt/9", "Disk 9", 1),
        facts("/", "Zzz", 1), facts("/mnt/b", "Beta", 1), facts("/mnt/same2", "Same", 1),
        facts("/mnt/a", "alpha", 1), facts("/mnt/same1", "same", 1),
    };
    const auto volumes = Volumes::fromFacts(input);
    EXPECT_EQ(names(volumes), QStringList({"Zzz", "alpha", "Beta", "Disk 9", "Disk 10", "Same", "same", "zeta"}));
    // Names equal but for case keep the order they were reported in.
    EXPECT_EQ(volumes[5].path, "/mnt/same2");
}

// The cases fix which property wins. A volume that is not local is a network volume even when
// marked internal, and the path "/" alone does not make a startup disk: without the internal flag
// it is an external one. An empty format vanishes together with its separator.
TEST(Volumes, SubtitleNamesSizeFormatAndKind)
{
    auto make = [](const char* path, const char* format, bool internal, bool removable, bool local) {
        VolumeInfo v = startupDisk();
        v.path = QString::fromUtf8(path);
        v.format = QString::fromUtf8(format);
        v.isInternal = internal;
        v.isRemovable = removable;
        v.isLocal = local;
        return v;
    };
    struct Case { VolumeInfo volume; const char* subtitle; };
    const Case cases[] = {
        {make("/", "ext4", true, false, true), "500 GB · ext4 · startup disk"},
        {make("/home", "Btrfs", true, false, true), "500 GB · Btrfs · internal disk"},
        {make("/mnt/nas", "NFS", true, false, false), "500 GB · NFS · network volume"},
        {make("/run/media/a/S", "FAT32", false, true, true), "500 GB · FAT32 · removable disk"},
        {make("/mnt/ext", "exFAT", false, false, true), "500 GB · exFAT · external disk"},
        {make("/mnt/ext", "", false, true, true), "500 GB · removable disk"},
        {make("/", "", false, false, true), "500 GB · external disk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.volume.subtitle(), QString::fromUtf8(c.subtitle)) << c.subtitle;
}

TEST(Volumes, MountInfoLinesAreParsedAndUnescaped)
{
    // The optional fields before the lone "-" vary in number, here one, two and none, so type and
    // source have to be found after the dash and not by a fixed position. Text that is no mount
    // line, a line with nothing after the dash and a blank line are skipped without stopping the
    // parse, leaving three of six.
    const QByteArray text =
        "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
        "41 28 8:17 /sub /mnt/My\\040Backup\\134x\\011y rw shared:30 master:2 - ext4 /dev/disk\\040a rw\n"
        "not a mount line\n"
        "42 28 0:40 / /mnt/cut rw -\n"
        "\n"
        "43 28 0:41 / /mnt/share rw - cifs //nas/share rw\n";
    const auto mounts = Volumes::parseMountInfo(text);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].id, 28);
    EXPECT_EQ(mounts[0].parentId, 1);
    EXPECT_EQ(mounts[0].major, 8u);
    EXPECT_EQ(mounts[0].minor, 2u);
    // Escapes are three octal digits: \040 is a space, \134 a backslash and \011 a tab. The
    // backslash that comes out of \134 must not start a new escape with the x behind it.
    EXPECT_EQ(mounts[1].mountPoint, "/mnt/My Backup\\x\ty");
    EXPECT_EQ(mounts[1].type, "ext4");
    EXPECT_EQ(mounts[1].source, "/dev/disk a");
    EXPECT_EQ(mounts[2].type, "cifs");
    EXPECT_EQ(mounts[2].source, "//nas/share");
}

TEST(Volumes, OnlyVolumesAUserBrowsesAreListed)
{
    struct Case { const char* mountPoint; const char* type; const char* source; bool listed; };
    // Several rows are pairs around a border. /boot is left out but /bootstrap is not, so prefixes
    // match whole path parts; /run/media is left out but a stick below it is listed. A part that
    // starts with a dot hides a mount at any depth. Network types are listed without a /dev
    // source, while ext4 with the source "none" is not.
    const Case cases[] = {
        {"/", "overlay", "overlay", true},
        {"/home", "ext4", "/dev/sda3", true},
        {"/bootstrap", "ext4", "/dev/sda4", true},
        {"/boot", "ext4", "/dev/sda1", false},
        {"/boot/efi", "vfat", "/dev/sda1", false},
        {"/snap/core/123", "ext4", "/dev/loop0", false},
        {"/mnt/image", "squashfs", "/dev/loop1", false},
        {"/mnt/ram", "tmpfs", "tmpfs", false},
        {"/mnt/bind", "ext4", "none", false},
        {"/proc/fs/x", "ext4", "/dev/sdb1", false},
        {"/sys/fs/cgroup", "cgroup2", "cgroup2", false},
        {"/dev/shm", "tmpfs", "tmpfs", false},
        {"/run/user/1000/doc", "fuse.portal", "portal", false},
        {"/run/mount/x", "ext4", "/dev/sdb1", false},
        {"/run/media", "ext4", "/dev/sdb1", false},
        {"/run/media/alice/STICK", "vfat", "/dev/sdc1", true},
        {"/mnt/.snapshots", "btrfs", "/dev/sda2", false},
        {"/home/alice/.cache/store", "ext4", "/dev/sdd1", false},
        {"/mnt/nas", "nfs4", "nas:/export", true},
        {"/mnt/win", "cifs", "//pc/c", true},
        {"/home/alice/remote", "fuse.sshfs", "alice@host:", true},
        {"/mnt/wsl", "9p", "drvfs", true},
    };
    for (const Case& c : cases) {
        // Place, type and source are all that is given here; whether another mount covers this one
        // is the concern of visibleListedMounts.
        Volumes::Mount m;
        m.mountPoint = QString::fromUtf8(c.mountPoint);
        m.type = QString::fromUtf8(c.type);
        m.source = QString::fromUtf8(c.source);
        EXPECT_EQ(Volumes::isListedMount(m), c.listed) << c.mountPoint;
    }
}

TEST(Volumes, CoveredMountsAreNotListed)
{
    // The first number is a mount's id and the second the id of the mount it sits on. Mount 51 has
    // parent 50, the tmpfs on /srv, so it lies on top of it; mount 49 has parent 28, and 50 later
    // covers its path.
    const QByteArray text =
        "22 28 0:21 / /proc rw - proc proc rw\n"
        "28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
        "40 28 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
        "41 28 8:17 / /mnt/My\\040Backup rw shared:30 - ext4 /dev/sdb1 rw\n"
        "44 28 8:33 / /run/media/alice/STICK rw - vfat /dev/sdc1 rw\n"
        // A tmpfs stacked on /data hides the disk below it.
        "47 28 8:49 / /data rw - xfs /dev/sde1 rw\n"
        "48 47 0:43 / /data rw - tmpfs tmpfs rw\n"
        // A tmpfs on /srv hides /srv/old mounted before it, not /srv/new mounted inside it.
        "49 28 8:65 / /srv/old rw - ext4 /dev/sdf1 rw\n"
        "50 28 0:44 / /srv rw - tmpfs tmpfs rw\n"
        "51 50 8:81 / /srv/new rw - btrfs /dev/sdg1 rw\n"
        // The same place twice at one level: the last one is on top.
        "52 28 8:97 / /mnt/twice rw - ext4 /dev/sdh1 rw\n"
        "53 28 8:98 / /mnt/twice rw - ext4 /dev/sdh2 rw\n"
        // A disk on a disk on the same place: the upper one shows.
        "54 28 8:99 / /mnt/stack rw - ext4 /dev/sdi1 rw\n"
        "55 54 8:100 / /mnt/stack rw - ext4 /dev/sdi2 rw\n";
    // A mount that is not listed itself still has to count as a cover. If the tmpfs lines were
    // dropped before covering is worked out, the disks on /data and /srv/old would appear though
    // nobody can reach them.
    const auto visible = Volumes::visibleListedMounts(Volumes::parseMountInfo(text));
    EXPECT_EQ(mountPoints(visible), QStringList({"/", "/mnt/My Backup", "/run/media/alice/STICK",
                                                  "/srv/new", "/mnt/twice", "/mnt/stack"}));
    ASSERT_EQ(visible.size(), 6u);
    // Both mounts on such a place have the same path, so only the source tells which of them was
    // kept.
    EXPECT_EQ(visible[4].source, "/dev/sdh2");
    EXPECT_EQ(visible[5].source, "/dev/sdi2");
}

TEST(Volumes, FormatsAndLabelsReadAsPeopleKnowThem)
{
    // Several types may share one name, as cifs and smb3 do, and an unknown type is shown
    // unchanged.
    const std::pair<const char*, const char*> formats[] = {
        {"ext4", "ext4"}, {"btrfs", "Btrfs"}, {"xfs", "XFS"}, {"vfat", "FAT32"}, {"exfat", "exFAT"},
        {"ntfs3", "NTFS"}, {"nfs4", "NFS"}, {"cifs", "SMB"}, {"smb3", "SMB"}, {"fuse.sshfs", "SSHFS"},
        {"someday-fs", "someday-fs"},
    };
    for (const auto& [type, name] : formats)
        EXPECT_EQ(Volumes::formatName(QString::fromUtf8(type)), QString::fromUtf8(name)) << type;

    // Each \x with two hex digits is one byte, and the bytes are read as UTF-8 only once they are
    // joined: c3 and a9 together make é. A sequence that is cut short or has no hex digits stays
    // as written.
    const std::pair<QByteArray, const char*> labels[] = {
        {"My\\x20Disk", "My Disk"}, {"Caf\\xc3\\xa9", "Café"}, {"plain", "plain"},
        {"bad\\xZZ", "bad\\xZZ"}, {"cut\\x2", "cut\\x2"},
    };
    for (const auto& [encoded, label] : labels)
        EXPECT_EQ(Volumes::decodeLabel(encoded), QString::fromUtf8(label)) << encoded.constData();
}

// Builds a small copy of the system's device tree in a temporary directory, so the answer does not
// depend on the disks of this machine.
TEST(Volumes, RemovableMeansTheRemovableFlagOrUsb)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    // The assertion inside leaves only this lambda, not the test.
    auto write = [&](const QString& relative, const QByteArray& content) {
        const QString path = sys.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Both disks say 0 in their removable file, so what sets the second apart is the usb2 in its
    // path. The optical drive is the opposite case: no USB, but its flag is 1.
    const QString sata = "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
    const QString usb = "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/block/sdb";
    const QString optical = "devices/pci0000:00/0000:00:1f.2/ata2/block/sr0";
    write(sata + "/removable", "0\n");
    // Partitions get no removable file of their own, so the answer for sda1 and sdb1 has to come
    // from the disk above them.
    write(sata + "/sda1/partition", "1\n");
    write(usb + "/removable", "0\n");
    write(usb + "/sdb1/partition", "1\n");
    write(optical + "/removable", "1\n");
    write("devices/virtual/block/dm-0/removable", "0\n");
    write("devices/virtual/block/dm-1/removable", "0\n");
    QDir().mkpath(sys.filePath("devices/virtual/block/dm-0/slaves"));
    QDir().mkpath(sys.filePath("devices/virtual/block/dm-1/slaves"));
    // A mapped device has neither the flag nor a USB path; its slaves directory links to what it
    // is built on. Through these links dm-0 leads to the USB partition and counts as removable,
    // while dm-1 leads to the SATA one and does not.
    ASSERT_TRUE(QFile::link(sys.filePath(usb + "/sdb1"), sys.filePath("devices/virtual/block/dm-0/slaves/sdb1")));
    ASSERT_TRUE(QFile::link(sys.filePath(sata + "/sda1"), sys.filePath("devices/virtual/block/dm-1/slaves/sda1")));

    const std::pair<QString, bool> cases[] = {
        {sata, false}, {sata + "/sda1", false}, {usb, true}, {usb + "/sdb1", true},
        {optical, true}, {"devices/virtual/block/dm-0", true}, {"devices/virtual/block/dm-1", false},
        {"devices/missing", false},
    };
    for (const auto& [device, removable] : cases)
        EXPECT_EQ(Volumes::isRemovableBlockDevice(sys.filePath(device)), removable) << qPrintable(device);
}

// The mount point "/" decides here: although an overlay has no disk as its source, it is named and
// classed as the internal startup disk.
TEST(Volumes, RootIsTheStartupDiskEvenAsAContainerOverlay)
{
    const auto facts = Volumes::factsFromMountInfo("1 0 0:50 / / rw - overlay overlay rw\n");
    ASSERT_EQ(facts.size(), 1u);
    const VolumeFacts& f = facts[0];
    EXPECT_EQ(f.name, QString("Computer"));
    EXPECT_EQ(f.format, QString("OverlayFS"));
    EXPECT_EQ(f.isLocal, true);
    EXPECT_EQ(f.isRemovable, false);
    EXPECT_EQ(f.isInternal, true);
    // Both have to be present before they are dereferenced. They are the figures of the real root,
    // so only their relation can be checked.
    ASSERT_TRUE(f.total && f.available);
    EXPECT_GT(*f.total, 0);
    EXPECT_LE(*f.available, *f.total);
    EXPECT_EQ(f.availableForImportantUsage, f.available);
}

TEST(Volumes, NetworkSharesAndFileMountsFromTheLiveSystem)
{
    // The mount points have to exist, because the facts are read from the live system even though
    // the table's types and sources are invented.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("share"));
    QFile file(dir.filePath("hosts"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The third line mounts a single file, as containers do for /etc/hosts. Its target is a
    // regular file, which is what makes it not browsable below. encodeName gives the paths as the
    // bytes the file system uses.
    const QByteArray text = "1 0 0:50 / / rw - overlay overlay rw\n"
        "2 1 0:60 / " + QFile::encodeName(dir.filePath("share")) + " rw - nfs4 nas:/export rw\n"
        "3 1 8:185 /etc/hosts " + QFile::encodeName(dir.filePath("hosts")) + " rw - ext4 /dev/sdz9 rw\n";
    const auto facts = Volumes::factsFromMountInfo(text);
    ASSERT_EQ(facts.size(), 3u);
    EXPECT_EQ(facts[1].isLocal, false);
    EXPECT_EQ(facts[1].isInternal, false);
    EXPECT_EQ(facts[1].format, QString("NFS"));
    EXPECT_EQ(facts[2].isBrowsable, false);

    // The file mount drops out here, so index 1 is the share, right after the root. Its name comes
    // from the mount point, not from the export.
    const auto volumes = Volumes::fromFacts(facts);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[1].name, "share");
    EXPECT_EQ(volumes[1].kindWord(), "network volume");
}

TEST(Volumes, LoadListsThisMachinesRootFirst)
{
    const auto volumes = VolumeInfo::load();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0].path, "/");
    EXPECT_GT(volumes[0].total, 0);
    EXPECT_LE(volumes[0].free, volumes[0].total);
    EXPECT_GE(volumes[0].freePurgeable, volumes[0].free);
}

namespace {

// VolumeInfo::load on a thread of its own; nothing when it has not returned in 20 s.
std::optional<std::vector<VolumeInfo>> loadOrGiveUp()
{
    // The thread shares ownership of the promise, so a load that finishes after the caller gave up
    // still has a valid place for its result. The thread is detached because joining it, or the
    // future of std::async, would wait for the very call that may hang.
    auto result = std::make_shared<std::promise<std::vector<VolumeInfo>>>();
    std::future<std::vector<VolumeInfo>> loaded = result->get_future();
    std::thread([result] { result->set_value(VolumeInfo::load()); }).detach();
    if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        return std::nullopt;
    return loaded.get();
}

// The pointer leads into the given vector, so it is valid only while that vector lives unchanged;
// null means the path is not listed.
const VolumeInfo* find(const std::vector<VolumeInfo>& volumes, const QString& path)
{
    auto it = std::find_if(volumes.begin(), volumes.end(), [&](const VolumeInfo& v) { return v.path == path; });
    return it == volumes.end() ? nullptr : &*it;
}

} // namespace

// A share whose server answers is listed with its figures; one that does not answer leaves
// the list complete without it, later loads do not pile up stuck calls on it, and once
// its server is back the late answer lists it.
TEST(Volumes, AMountThatHangsIsLeftOutAndAskedOnlyOnce)
{
    if (const auto why = HangFs::unavailable())
        GTEST_SKIP() << *why;
    {
        // The answering share lives in its own scope, so it is gone before the hanging one is
        // made.
        HangFs share(HangFs::Mode::answer);
        ASSERT_TRUE(share.mounted());
        const auto volumes = loadOrGiveUp();
        ASSERT_TRUE(volumes);
        const VolumeInfo* v = find(*volumes, share.path());
        ASSERT_TRUE(v);
        // Blocks that are free but not available to users are left out of the total: 500 used and
        // 400 available make 900 blocks of 4096 bytes, 3,686,400 in all.
        EXPECT_EQ(v->total, (1000 - 500 + 400) * 4096);
        EXPECT_EQ(v->free, 400 * 4096);
        EXPECT_EQ(v->format, QStringLiteral("SSHFS"));
        EXPECT_EQ(v->kindWord(), QStringLiteral("network volume"));
    }
    HangFs share(HangFs::Mode::hang);
    ASSERT_TRUE(share.mounted());
    // The first load starts the call that gets stuck; the second and third show that it is
    // remembered, as the count stays at 1 and the path is reported once.
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        const auto volumes = loadOrGiveUp();
        ASSERT_TRUE(volumes) << "the load waits for the mount that hangs";
        EXPECT_FALSE(find(*volumes, share.path()));
        ASSERT_FALSE(volumes->empty());
        EXPECT_EQ(volumes->front().path, QStringLiteral("/"));
        // Waits until the call has reached the file system, so that the count is not read too
        // early.
        ASSERT_TRUE(share.waitForCalls(1));
        EXPECT_EQ(share.calls(), 1);
        EXPECT_EQ(MountProbe::unanswered(), QStringList{share.path()});
    }
    share.release();
    // The answer arrives on its own time, so this polls for up to 600 times 50 ms, 30 seconds; the
    // assertion after it tells an answer from a timeout.
    for (int i = 0; i < 600 && !MountProbe::unanswered().isEmpty(); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(MountProbe::unanswered().isEmpty());
    const auto volumes = loadOrGiveUp();
    ASSERT_TRUE(volumes);
    const VolumeInfo* v = find(*volumes, share.path());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->free, 400 * 4096);
    EXPECT_EQ(share.calls("statfs"), 1);   // the late answer served, not asked again
}
