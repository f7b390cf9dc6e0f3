#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One mounted volume as the disks screen shows it. A value: two records are equal only
// when every field is equal, so a refreshed list replaces the old one only on a change.
struct VolumeInfo {
    QString path;                   // mount point; also the id
    QString name;
    std::int64_t total = 0;         // always > 0 for a listed volume
    std::int64_t free = 0;
    std::int64_t freePurgeable = 0; // never less than free
    QString format;
    bool isInternal = false;
    bool isRemovable = false;
    bool isLocal = true;

    const QString& id() const { return path; }
    // "500 GB · ext4 · startup disk"
    QString subtitle() const;
    // The share of the volume that is free, 0 to 1; 0 for a volume that reports no size.
    double freeFraction() const { return total >= 1 ? double(free) / double(total) : 0.0; }
    QString kindWord() const;

    bool operator==(const VolumeInfo&) const = default;

    // The mounted volumes a user can browse, "/" first, then by name in natural order.
    // A mount that does not answer within MountProbe's limit is left out; may wait that
    // long, so the window calls it off the main thread.
    static std::vector<VolumeInfo> load();
};

// What the platform reports of one mounted volume; an absent fact was not reported.
struct VolumeFacts {
    QString path;
    std::optional<QString> name;
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> available;
    std::optional<std::int64_t> availableForImportantUsage;
    std::optional<QString> format;
    std::optional<bool> isInternal;
    std::optional<bool> isRemovable;
    std::optional<bool> isLocal;
    std::optional<bool> isBrowsable;
};

namespace Volumes {
// Turns reported facts into the listed volumes in display order (the rules of `load`).
std::vector<VolumeInfo> fromFacts(const std::vector<VolumeFacts>& facts);
// The facts of the mounts in a /proc/self/mountinfo text; `statvfs`, labels and the
// block-device properties are read from the live system. Mount points are asked through
// MountProbe, so this returns within its limit even when a mount hangs; such a mount
// reports nothing.
std::vector<VolumeFacts> factsFromMountInfo(const QByteArray& mountInfo);

// One line of /proc/self/mountinfo, its escapes decoded.
struct Mount {
    int id = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    QString mountPoint;
    QString type;   // "ext4", "nfs4", "fuse.sshfs"
    QString source; // "/dev/sda1", "server:/export", "tmpfs"
};

// The well-formed lines of a mountinfo text, in table order.
std::vector<Mount> parseMountInfo(const QByteArray& mountInfo);
// Whether a mount is a volume a user would browse, judged by its type, source and mount
// point alone: "/", block devices and network shares, but not pseudo file systems or
// mounts in system and hidden folders.
bool isListedMount(const Mount& mount);
// The listed mounts that can still be reached through their mount point: a mount covered
// by a later mount at the same place, or at a folder above it, is left out.
std::vector<Mount> visibleListedMounts(const std::vector<Mount>& mounts);
bool isNetworkType(const QString& type);
// The file-system type as people know it: "ext4", "Btrfs", "FAT32", "NFS", "SMB".
QString formatName(const QString& type);
// A name in /dev/disk/by-label, where udev writes unsafe bytes as \xNN ("My\x20Disk").
QString decodeLabel(const QByteArray& encoded);
// Whether the block device at a /sys/devices path (a disk or a partition) is removable
// or attached through USB, looking through device-mapper layers to the disks below.
bool isRemovableBlockDevice(const QString& sysDevicePath);
}
