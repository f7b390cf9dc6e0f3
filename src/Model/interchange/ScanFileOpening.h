#pragma once
// Opening a scan made elsewhere: a JSON export written by ncdu, gdu or orbisight-scan, or an
// Orbisight scan file. The file is told by its content, read off the main thread, and becomes
// a scan like a saved one, marked with the file's name.

#include "Model/walk/ScanResult.h"
#include "Model/store/ScanStore.h"
#include "Model/base/DesktopServices.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

// What the opening needs of the model that holds the scans.
class ScanFileHost {
public:
    virtual ~ScanFileHost() = default;
    // A scan that came whole: held as the newest import of its path (never in the place of
    // the scan walked there), listed, saved and opened.
    virtual void hold(std::shared_ptr<ScanResult> result, ScanStore::Encoded encoded) = 0;
    virtual void flash(const QString& message, double seconds) = 0;
};

// Confined to the main thread, but for `read`.
class ScanFileOpening : public QObject {
    Q_OBJECT
public:
    ScanFileOpening(Scheduler& scheduler, ScanFileHost& host, QObject* parent = nullptr);

    // Reads the file at `path` (the file system's bytes) in the background; a good one is
    // handed to the host, anything else is refused in a notice naming the file and the fault.
    void open(const std::string& path);
    // Opens the scan file the command line names, if it names one.
    void openGiven(const std::optional<std::string>& file);

    struct Read {
        std::shared_ptr<ScanResult> result;   // nothing when the file was refused
        ScanStore::Encoded encoded;           // the result, ready to save
        QString problem;                      // why it was refused: "it is a folder"
    };
    // The scan in the file at `path`, on any thread. Only a regular file is read: a pipe or a
    // device would block or never end.
    static Read read(const std::string& path);
    // The name a notice and a row give the file: its last component.
    static QString fileName(const std::string& path);

private:
    Scheduler& scheduler_;
    ScanFileHost& host_;
};
