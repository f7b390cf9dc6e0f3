/*
 * Turns the kernel's mount table into the list of volumes shown to the user. VolumeInfo::load
 * reads the table; factsFromMountInfo parses it, keeps the mounts that are listed and reachable,
 * asks them for their capacity through MountProbe, and adds label, format and kind from udev and
 * sysfs. fromFacts then drops volumes without a capacity, fills in defaults and sorts. Facts stay
 * optional until that last step, so that something that could not be learned is told apart from a
 * real zero or "no".
 */
#include "Model/walk/Volumes.h"

#include "Model/tree/Format.h"
#include "Model/walk/MountProbe.h"

#include <QCoreApplication>
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The last component of a mount point; the root is called "/".
QString lastComponent(const QString& path)
{
    // Trailing slashes go first, so "/mnt/disk/" gives "disk" and not an empty name; the loop
    // stops at one character, which leaves "/" whole.
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p == QLatin1String("/"))
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// Names in the order a file browser shows them: "Disk 9" before "Disk 10", case ignored.
QCollator nameCollator()
{
    QLocale locale;
    // Qt compares plainly, ignoring the numeric mode, under the C locale (the usual one in
    // minimal sessions). English collation is the neutral Unicode order, so use it instead.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The kernel writes space, tab, newline and backslash in mountinfo fields as \ooo.
QByteArray unescapeOctal(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // Three octal digits must follow, else the backslash is copied as it stands. "\040" gives
        // 0, 4 << 3 and 0, which is 32, a space.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            auto isOctal = [](char x) { return x >= '0' && x <= '7'; };
            if (isOctal(a) && isOctal(b) && isOctal(d)) {
                out.append(char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// The character after the folder has to be a slash: "/boot/efi" is under "/boot", "/bootcamp" is
// not. `folder` must therefore come without a trailing slash.
bool isUnder(const QString& path, QLatin1String folder)
{
    return path == folder
        || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == QLatin1Char('/'));
}

// `ancestor` is `path` itself or a folder above it.
bool isSameOrAbove(const QString& ancestor, const QString& path)
{
    // The root needs its own case: its slash already ends the prefix, so for "/home" the test
    // below would look at "h" and find no slash.
    if (ancestor == path || ancestor == QLatin1String("/"))
        return true;
    return path.startsWith(ancestor) && path.size() > ancestor.size() && path[ancestor.size()] == QLatin1Char('/');
}

bool isPseudoType(const QString& type)
{
    // Some of these can have a source under /dev, such as a squashfs image on a loop device, and
    // would pass the last test of isListedMount if they were not named here.
    static const QSet<QString> pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "ramfs", "overlay", "squashfs",
        "cgroup", "cgroup2", "autofs", "efivarfs", "bpf", "tracefs", "debugfs", "securityfs",
        "pstore", "configfs", "fusectl", "mqueue", "hugetlbfs", "binfmt_misc", "rpc_pipefs",
        "nsfs", "selinuxfs", "nfsd", "rootfs", "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs",
        "fuse.snapfuse", "fuse.xdg-document-portal",
    };
    return pseudo.contains(type);
}

// The device number behind a mount: its /dev node if that is a block device, else the
// number mountinfo gives (which is what "/dev/root" stands for); none for anonymous devices.
std::optional<dev_t> blockDevice(const Volumes::Mount& mount)
{
    // The node is asked first because btrfs shows an anonymous number, with major 0, in mountinfo.
    // The node's own number is the one that readLabels uses as its key and that sysfs and udev
    // file the device under.
    struct stat st;
    if (mount.source.startsWith(QLatin1String("/dev/"))
        && ::stat(QFile::encodeName(mount.source).constData(), &st) == 0 && S_ISBLK(st.st_mode))
        return st.st_rdev;
    if (mount.major != 0)
        return makedev(mount.major, mount.minor);
    return std::nullopt;
}

// File-system labels by device, as udev publishes them.
QHash<dev_t, QString> readLabels()
{
    QHash<dev_t, QString> labels;
    QDirIterator it(QStringLiteral("/dev/disk/by-label"), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString entry = it.next();
        struct stat st;
        // The entries are links, which stat follows to the device node, so st_rdev is the disk's
        // number and matches what blockDevice returns. A dangling link fails here and is skipped.
        if (::stat(QFile::encodeName(entry).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
            continue;
        const QString label = Volumes::decodeLabel(QFile::encodeName(it.fileName()));
        if (!label.isEmpty())
            labels.insert(st.st_rdev, label);
    }
    return labels;
}

// fuseblk (ntfs-3g, exfat-fuse) does not say what it mounts; udev's probe does.
QString udevFileSystemType(dev_t device)
{
    // udev keeps one file per block device, named by its number: "b8:1" for major 8, minor 1.
    // Without a file or a type line the result is empty, and the caller keeps the type it had.
    QFile file(QStringLiteral("/run/udev/data/b%1:%2").arg(major(device)).arg(minor(device)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = "E:ID_FS_TYPE=";
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return QString::fromUtf8(line.mid(key.size()).trimmed());
    }
    return {};
}

QString readTrimmed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64).trimmed());
}

// `path` must be a resolved sysfs folder; an empty one, from a device that is not there, counts as
// not removable. `depth` counts the steps taken through slaves and bounds the recursion.
bool isRemovableAt(const QString& path, int depth)
{
    if (path.isEmpty() || depth > 8)
        return false;
    // The resolved path names every bus on the way to the disk, so a part such as "usb1" settles
    // it. This comes before the removable flag because USB hard disks often report 0 there. The 9
    // is the length of "/devices/".
    const qsizetype devices = path.indexOf(QLatin1String("/devices/"));
    const QString physical = devices >= 0 ? path.mid(devices + 9) : path;
    for (const QString& part : physical.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1String("usb")))
            return true;
    }
    // A partition's disk is the folder it sits in; the removable flag belongs to the disk.
    const QString disk = QFileInfo::exists(path + QLatin1String("/partition"))
        ? QFileInfo(path).absolutePath() : path;
    if (readTrimmed(disk + QLatin1String("/removable")) == QLatin1String("1"))
        return true;
    // An encrypted or logical volume lives on the disks listed as its slaves.
    QDirIterator slaves(path + QLatin1String("/slaves"), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // For an encrypted volume dm-0 on sdb1, the call goes on with sdb1's own resolved folder,
    // where the bus can be seen. One removable disk below is enough to make the whole volume
    // removable.
    while (slaves.hasNext()) {
        if (isRemovableAt(QFileInfo(slaves.next()).canonicalFilePath(), depth + 1))
            return true;
    }
    return false;
}

} // namespace

QString VolumeInfo::kindWord() const
{
    // The order decides when several flags are set: network comes before all else, and internal
    // before removable. "External" is what is left when no flag says more.
    if (!isLocal)
        return QCoreApplication::translate("Volumes", "network volume");
    if (isInternal)
        return path == QLatin1String("/") ? QCoreApplication::translate("Volumes", "startup disk") : QCoreApplication::translate("Volumes", "internal disk");
    if (isRemovable)
        return QCoreApplication::translate("Volumes", "removable disk");
    return QCoreApplication::translate("Volumes", "external disk");
}

QString VolumeInfo::subtitle() const
{
    static const QString separator = QStringLiteral(" \u00B7 ");
    QString text = Fmt::size(total);
    if (!format.isEmpty())
        text += separator + format;
    return text + separator + kindWord();
}

std::vector<VolumeInfo> VolumeInfo::load()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Volumes::fromFacts(Volumes::factsFromMountInfo(file.readAll()));
}

namespace Volumes {

std::vector<VolumeInfo> fromFacts(const std::vector<VolumeFacts>& facts)
{
    std::vector<VolumeInfo> volumes;
    for (const VolumeFacts& f : facts) {
        if (f.path.isEmpty())
            continue;
        // Only a known "no" drops the volume here; an unset answer passes on to the capacity test.
        if (f.isBrowsable.has_value() && !*f.isBrowsable)
            continue;
        if (!f.total.has_value() || *f.total <= 0)
            continue;
        VolumeInfo v;
        v.path = f.path;
        // An empty name would leave the row without a title; it counts as no name.
        v.name = f.name.has_value() && !f.name->isEmpty() ? *f.name : lastComponent(f.path);
        v.total = *f.total;
        v.free = f.available.value_or(0);
        // The larger figure is used only when it is at least the plain one, so freePurgeable is
        // never below free: with 10 available and 8 for important use, both come out as 10.
        v.freePurgeable = f.availableForImportantUsage.has_value() && *f.availableForImportantUsage >= v.free
            ? *f.availableForImportantUsage : v.free;
        v.format = f.format.value_or(QString());
        v.isInternal = f.isInternal.value_or(false);
        v.isRemovable = f.isRemovable.value_or(false);
        // Unknown counts as local but not as internal or removable, so a volume with none of the
        // three facts is called an external disk.
        v.isLocal = f.isLocal.value_or(true);
        volumes.push_back(std::move(v));
    }
    const QCollator collator = nameCollator();
    std::stable_sort(volumes.begin(), volumes.end(), [&](const VolumeInfo& a, const VolumeInfo& b) {
        const bool aRoot = a.path == QLatin1String("/");
        const bool bRoot = b.path == QLatin1String("/");
        // The root sorts before everything. When both are roots the answer is false both ways, as
        // a strict ordering requires; volumes whose names compare equal keep the order of the
        // facts.
        if (aRoot || bRoot)
            return aRoot && !bRoot;
        return collator.compare(a.name, b.name) < 0;
    });
    return volumes;
}

std::vector<Mount> parseMountInfo(const QByteArray& mountInfo)
{
    std::vector<Mount> mounts;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // Splitting comes before unescaping: a space inside a mount point is still "\040" at this
        // stage and cannot break a field in two.
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional fields] - type source options
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        // The number of optional fields varies, so the type is found from the dash. In "36 35 8:1
        // / /mnt rw shared:1 - ext4 /dev/sda1 rw" the dash is field 7, the type 8 and the source
        // 9. Lines too short for that, including the empty one after the last newline, are
        // skipped.
        if (fields.size() < 6 || dash < 0 || dash + 2 >= fields.size())
            continue;
        Mount m;
        bool idOk = false, parentOk = false, majorOk = false, minorOk = false;
        m.id = fields[0].toInt(&idOk);
        m.parentId = fields[1].toInt(&parentOk);
        const QList<QByteArray> device = fields[2].split(':');
        if (device.size() == 2) {
            m.major = device[0].toUInt(&majorOk);
            m.minor = device[1].toUInt(&minorOk);
        }
        if (!idOk || !parentOk || !majorOk || !minorOk)
            continue;
        m.mountPoint = QFile::decodeName(unescapeOctal(fields[4]));
        m.type = QString::fromUtf8(unescapeOctal(fields[dash + 1]));
        m.source = QFile::decodeName(unescapeOctal(fields[dash + 2]));
        mounts.push_back(std::move(m));
    }
    return mounts;
}

bool isNetworkType(const QString& type)
{
    static const QSet<QString> network = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "davfs", "9p", "ceph",
        "glusterfs", "fuse.glusterfs", "fuse.rclone",
    };
    return network.contains(type);
}

// The order of the tests matters. The root is accepted whatever its type, so a container's overlay
// root is listed; the path rules come before the type, so even a network share under /run or in a
// hidden folder is left out.
bool isListedMount(const Mount& mount)
{
    const QString& p = mount.mountPoint;
    if (p == QLatin1String("/"))
        return true;
    if (!p.startsWith(QLatin1Char('/')))
        return false;
    for (const char* system : {"/boot", "/snap", "/proc", "/sys", "/dev"}) {
        if (isUnder(p, QLatin1String(system)))
            return false;
    }
    // Desktop sessions mount removable disks under /run/media, the one part of /run that is kept;
    // the slash at the end leaves out a mount at /run/media itself.
    if (isUnder(p, QLatin1String("/run")) && !p.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const QString& part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('.')))
            return false;
    }
    if (isNetworkType(mount.type))
        return true;
    if (isPseudoType(mount.type))
        return false;
    return mount.source.startsWith(QLatin1String("/dev/"));
}

// Keeps the listed mounts that a path can still lead to, in table order. Parents and siblings are
// looked up in the whole table, since a mount that is not listed itself can still cover one that
// is.
std::vector<Mount> visibleListedMounts(const std::vector<Mount>& mounts)
{
    const qsizetype n = qsizetype(mounts.size());
    QHash<int, qsizetype> indexById;
    QHash<int, std::vector<qsizetype>> childrenByParent;
    for (qsizetype i = 0; i < n; ++i) {
        indexById.insert(mounts[i].id, i);
        childrenByParent[mounts[i].parentId].push_back(i);
    }

    // A mount is covered when a sibling sits at its mount point or a folder above it: a
    // later one at the same place, or any at a folder above (a mount made there first
    // would have become that mount's child instead).
    auto coveredBySibling = [&](qsizetype i) {
        for (qsizetype j : childrenByParent.value(mounts[i].parentId)) {
            if (j == i || !isSameOrAbove(mounts[j].mountPoint, mounts[i].mountPoint))
                continue;
            if (mounts[j].mountPoint != mounts[i].mountPoint || j > i)
                return true;
        }
        return false;
    };

    // Each mount is settled once and then remembered, so long chains of parents are not walked
    // again for every child. Visiting marks the chain being followed; if it leads back to itself,
    // every mount on the loop ends as Unreachable.
    enum State : char { Unknown, Visiting, Reachable, Unreachable };
    std::vector<State> state(std::size_t(n), Unknown);
    auto reachable = [&](auto&& self, qsizetype i) -> bool {
        if (state[i] == Reachable || state[i] == Unreachable)
            return state[i] == Reachable;
        if (state[i] == Visiting) // a loop of parents; the table is inconsistent
            return false;
        state[i] = Visiting;
        bool ok = !coveredBySibling(i);
        const Mount& m = mounts[i];
        const auto parent = indexById.constFind(m.parentId);
        // A mount is reachable only if its parent is too. The chain ends well at a mount that is
        // its own parent or whose parent is not in the table, as with the topmost mount of a
        // process's view.
        if (ok && m.parentId != m.id && parent != indexById.cend())
            ok = self(self, *parent);
        state[i] = ok ? Reachable : Unreachable;
        return ok;
    };

    std::vector<Mount> visible;
    for (qsizetype i = 0; i < n; ++i) {
        if (!isListedMount(mounts[i]) || !reachable(reachable, i))
            continue;
        // A mount stacked on top of this one at the same place hides it.
        const auto& children = childrenByParent.value(mounts[i].id);
        // Direct children are enough: in a stack of three, each mount is the child of the one
        // beneath, so only the top one stays. `c != i` keeps a mount that is its own parent from
        // hiding itself.
        const bool stackedOver = std::any_of(children.begin(), children.end(), [&](qsizetype c) {
            return c != i && mounts[c].mountPoint == mounts[i].mountPoint;
        });
        if (!stackedOver)
            visible.push_back(mounts[i]);
    }
    return visible;
}

QString formatName(const QString& type)
{
    static const QHash<QString, QString> names = {
        {"ext2", "ext2"}, {"ext3", "ext3"}, {"ext4", "ext4"}, {"btrfs", "Btrfs"},
        {"xfs", "XFS"}, {"zfs", "ZFS"}, {"f2fs", "F2FS"}, {"jfs", "JFS"},
        {"reiserfs", "ReiserFS"}, {"bcachefs", "bcachefs"}, {"vfat", "FAT32"}, {"msdos", "FAT"},
        {"exfat", "exFAT"}, {"ntfs", "NTFS"}, {"ntfs3", "NTFS"}, {"iso9660", "ISO 9660"},
        {"udf", "UDF"}, {"hfsplus", "HFS+"}, {"hfs", "HFS"}, {"apfs", "APFS"},
        {"nfs", "NFS"}, {"nfs4", "NFS"}, {"cifs", "SMB"}, {"smb3", "SMB"}, {"smbfs", "SMB"},
        {"fuse.sshfs", "SSHFS"}, {"davfs", "WebDAV"}, {"9p", "9P"}, {"ceph", "Ceph"},
        {"glusterfs", "GlusterFS"}, {"fuse.glusterfs", "GlusterFS"}, {"fuse.rclone", "rclone"},
        {"overlay", "OverlayFS"}, {"tmpfs", "tmpfs"}, {"squashfs", "SquashFS"},
    };
    // A type without an entry is shown under its own name, so the result is empty only for an
    // empty type.
    return names.value(type, type);
}

QString decodeLabel(const QByteArray& encoded)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        // udev writes characters unfit for a file name as \x and two hex digits: "My\x20Disk"
        // gives 2 * 16 + 0 = 32, a space. Anything else after a backslash is copied unchanged.
        if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x'
            && hex(encoded[i + 2]) >= 0 && hex(encoded[i + 3]) >= 0) {
            out.append(char(hex(encoded[i + 2]) * 16 + hex(encoded[i + 3])));
            i += 3;
        } else {
            out.append(encoded[i]);
        }
    }
    // The text is decoded only once all bytes are in place, because one character can span several
    // escapes: "\xc3\xa9" is a single é.
    return QString::fromUtf8(out);
}

bool isRemovableBlockDevice(const QString& sysDevicePath)
{
    // The path given is a link such as /sys/dev/block/8:1. It has to be resolved first, as the
    // buses and the parent disk show only in the real path; a missing device resolves to an empty
    // one.
    return isRemovableAt(QFileInfo(sysDevicePath).canonicalFilePath(), 0);
}

std::vector<VolumeFacts> factsFromMountInfo(const QByteArray& mountInfo)
{
    const std::vector<Mount> mounts = visibleListedMounts(parseMountInfo(mountInfo));
    QStringList mountPoints;
    for (const Mount& m : mounts)
        mountPoints << m.mountPoint;
    // All mounts are asked in one call, and answers[i] belongs to mounts[i], so mountPoints must
    // keep the order of `mounts` with nothing left out.
    const std::vector<std::optional<MountProbe::Answer>> answers = MountProbe::ask(mountPoints);
    QHash<dev_t, QString> labels;
    bool labelsRead = false;

    std::vector<VolumeFacts> facts;
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const Mount& m = mounts[i];
        VolumeFacts f;
        f.path = m.mountPoint;
        const bool network = isNetworkType(m.type);
        const bool isRoot = m.mountPoint == QLatin1String("/");

        // A mount that does not answer in time reports nothing, so it is left out like any
        // volume without a capacity; it comes back with the first refresh it answers.
        // A row without figures could only offer a scan that would hang.
        if (const std::optional<MountProbe::Answer>& answer = answers[i]) {
            // A mount point can also be a plain file, as with a bind mount; fromFacts drops it on
            // this answer.
            f.isBrowsable = answer->isFolder;
            if (answer->space) {
                f.total = answer->space->total;
                f.available = answer->space->available;
                f.availableForImportantUsage = f.available;
            }
        }

        const std::optional<dev_t> device = network ? std::nullopt : blockDevice(m);
        if (device) {
            // The labels are read at most once per call, and only when the first mount with a
            // device turns up.
            if (!labelsRead) {
                labels = readLabels();
                labelsRead = true;
            }
            if (const auto label = labels.constFind(*device); label != labels.cend())
                f.name = *label;
        }
        // Only a root without a label gets this name. Other volumes without one stay unnamed here,
        // and fromFacts calls them by the last part of their path.
        if (!f.name && isRoot)
            f.name = QCoreApplication::translate("Volumes", "Computer");

        QString type = m.type;
        // If udev knows the real type, such as "ntfs", formatName turns it into "NTFS"; otherwise
        // the row shows "fuseblk".
        if (type == QLatin1String("fuseblk") && device) {
            const QString probed = udevFileSystemType(*device);
            if (!probed.isEmpty())
                type = probed;
        }
        const QString format = formatName(type);
        if (!format.isEmpty())
            f.format = format;

        const bool isBlock = m.source.startsWith(QLatin1String("/dev/"));
        bool removable = false;
        if (device && (isBlock || isRoot)) {
            const QString sysPath = QStringLiteral("/sys/dev/block/%1:%2").arg(major(*device)).arg(minor(*device));
            removable = isRemovableBlockDevice(sysPath);
        }
        f.isLocal = !network;
        f.isRemovable = removable;
        // The root is the startup disk even when it is no block device (an overlay in a container).
        f.isInternal = !network && !removable && (isBlock || isRoot);
        facts.push_back(std::move(f));
    }
    return facts;
}

} // namespace Volumes
