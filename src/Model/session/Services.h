#pragma once
// Everything a session of the window is given: the desktop services, the file operations,
// the store and the volume list.

#include "Model/base/DesktopServices.h"
#include "Model/deletion/FileOperations.h"
#include "Model/interchange/PrivilegedRunner.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/Volumes.h"

#include <functional>
#include <memory>
#include <vector>

// Whether asking `loadVolumes` can keep the caller waiting. The live list waits up to
// MountProbe's limit for a mount that does not answer, so the model asks for it on a
// background thread and takes the list when it comes; a list at hand is taken at once.
enum class VolumeListing { atHand, mayWait };

struct Services {
    Scheduler& scheduler;
    Desktop& desktop;
    FileOperations& files;
    Preferences& preferences;
    SystemEvents& events;
    ScanStore& store;
    std::function<std::vector<VolumeInfo>()> loadVolumes = &VolumeInfo::load;
    std::function<bool()> hasFullDiskAccess;
    VolumeListing volumeListing = VolumeListing::mayWait;
    // Without one, what others save is noticed by the periodic check of the index alone.
    StoreWatch* storeWatch = nullptr;
    // How orbisight-scan is run with root's rights for a scan as administrator.
    std::shared_ptr<const PrivilegedRunner> privileged = std::make_shared<Pkexec>();
};
