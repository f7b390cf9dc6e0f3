#pragma once
// The walk of a new scan from the disks screen: started on a background thread, its progress
// polled while it runs, and what it made handed on once it ends. One walk at a time.

#include "Model/base/Observable.h"
#include "Model/session/Notice.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/ScanResult.h"
#include "Model/walk/ScanRules.h"
#include "Model/walk/Scanner.h"
#include "Model/walk/Volumes.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The running scan as the views see it.
struct ActiveScan {
    QString path;
    QString title;
    std::optional<VolumeInfo> volume;
    std::shared_ptr<Scanner> scanner;   // compared by identity
    std::int64_t items = 0;
    std::int64_t bytes = 0;
    QString current;
    std::optional<QString> stalled;

    // How far a volume's walk has come against the space the volume uses, kept below the end
    // until the walk is done; 1 for a folder, whose size is not known beforehand.
    double fraction() const
    {
        if (!volume)
            return 1.0;
        const std::int64_t used = volume->total - volume->free;
        return std::min(double(bytes) / (used > 0 ? double(used) : 1.0), 0.995);
    }
};

class ScanWalk : public Observable {
    Q_OBJECT
public:
    static constexpr double pollInterval = 0.1;
    static constexpr double stallAfter = 1.5;

    // A walk as its background thread leaves it.
    struct Finished {
        Scanner::Walked::Ending ending;
        int rootError;
        std::shared_ptr<ScanResult> result;               // when the walk finished
        ScanStore::Encoded encoded;                       // the result, ready to save
        std::optional<std::vector<VolumeInfo>> listed;    // read after a volume scan's walk
    };
    // Takes a walk that made a scan; one that made none is told in a notice here.
    using Made = std::function<void(Finished)>;

    ScanWalk(Scheduler& scheduler, Notice& notice, QObject* parent = nullptr);
    ~ScanWalk() override;

    const std::optional<ActiveScan>& active() const { return active_; }

    // Walks `native` (the bytes of `path`) by `rules`; `listVolumes`, when given, is read
    // right after the walk, and `known` stands for it otherwise.
    void begin(const QString& path, std::string native, std::optional<VolumeInfo> volume, ScanRules rules,
               std::function<std::vector<VolumeInfo>()> listVolumes, std::vector<VolumeInfo> known, Made made);
    // Stops the walk; nothing it found is kept.
    void cancel();
    // The notice of a root that could not be walked, named `title`.
    static QString unscannable(const QString& title, int error);

Q_SIGNALS:
    void activeChanged();

private:
    // The walk itself, on the background thread.
    static Finished walk(Scanner& scanner, const std::function<std::vector<VolumeInfo>()>& listVolumes,
                         const std::vector<VolumeInfo>& known);
    void poll();
    void finish(Finished finished, const std::shared_ptr<Scanner>& scanner);
    void stopPolling();

    Scheduler& scheduler_;
    Notice& notice_;
    std::optional<ActiveScan> active_;
    std::shared_ptr<Cancellable> pollTimer_;
    Made made_;
};
