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
    QString kindWord() const;

    bool operator==(const VolumeInfo&) const = default;

    // The mounted volumes a user can browse, "/" first, then by name in natural order.
    static std::vector<VolumeInfo> load();
};

std::size_t qHash(const VolumeInfo& volume, std::size_t seed = 0);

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
// block-device properties are read from the live system.
std::vector<VolumeFacts> factsFromMountInfo(const QByteArray& mountInfo);
}
