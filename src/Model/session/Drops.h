#pragma once
// What is dropped on the window from outside: items collected from the scan on screen,
// found by their paths, or a folder to scan and a scan file to open.

#include "Model/base/DesktopServices.h"
#include "Model/deletion/Collector.h"
#include "Model/session/Notice.h"
#include "Model/walk/ScanResult.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Drops : public QObject {
    Q_OBJECT
public:
    using Current = std::function<std::shared_ptr<ScanResult>()>;
    // Takes a path's bytes.
    using Opens = std::function<void(const std::string& path)>;

    Drops(Scheduler& scheduler, Collector& collector, Notice& notice, Current current, Opens scanFolder,
          Opens openScanFile, QObject* parent = nullptr);

    // Each item in the scan on screen, found by its path, is collected as "Collect for
    // Deletion" would (its identity checked); any other is refused with a notice. One already
    // collected stays so.
    void collect(const std::vector<std::string>& paths);
    // A folder is scanned, a regular file opened as a scan file; what it is, is asked off
    // the main thread.
    void scan(const std::string& path);
    // The node of the scan on screen at `path` (bytes, absolute); null when it has none.
    FSNode* nodeAt(const std::string& path) const;

private:
    Scheduler& scheduler_;
    Collector& collector_;
    Notice& notice_;
    Current current_;
    Opens scanFolder_;
    Opens openScanFile_;
};
