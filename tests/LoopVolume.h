#pragma once
// A fresh file system of a given type in an image file, mounted through a loop device on a
// temporary folder and unmounted however the test ends. Needs root and the type's mkfs.

#include "NativeCommand.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/mount.h>
#include <unistd.h>

class LoopVolume {
public:
    // `type`: "btrfs", "xfs" or "ext4"; `options`: mount options ("" for none).
    LoopVolume(const std::string& type, std::int64_t megabytes, const std::string& options = {})
    {
        if (::geteuid() != 0 || !images_.isValid() || !dir_.isValid())
            return;
        image_ = images_.path().toStdString() + "/volume.img";
        if (runNative({"truncate", "-s", std::to_string(megabytes) + "M", image_}).status != 0)
            return;
        const NativeOutcome made = runNative(type == "ext4" ? std::vector<std::string>{"mkfs.ext4", "-q", "-F", image_}
                                                            : std::vector<std::string>{"mkfs." + type, "-q", "-f", image_});
        if (made.status != 0)
            return;
        std::vector<std::string> mount{"mount", "-o", options.empty() ? "loop" : "loop," + options, image_, path()};
        mounted_ = runNative(mount).status == 0;
        if (mounted_)
            ::chmod(path().c_str(), 0755);
    }
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;
    ~LoopVolume()
    {
        if (mounted_)
            runNative({"umount", path()});
    }

    bool mounted() const { return mounted_; }
    std::string path() const { return dir_.path().toStdString(); }
    std::string at(const std::string& relative) const { return path() + "/" + relative; }

private:
    QTemporaryDir images_;
    QTemporaryDir dir_;
    std::string image_;
    bool mounted_ = false;
};
