#pragma once
// What the disks screen's rows name by their key (ScanKey): the state of each, the scan held
// or saved under it, and the saved scan the user asked to see while it loads.

#include "Model/session/HeldScans.h"
#include "Model/session/SavedScans.h"
#include "Model/session/ScanWalk.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>

// What the model holds for a path on the disks screen: its walk under way, a finished scan,
// a saved scan still loading or one that could not be read, or nothing.
enum class PathState { scanning, scanned, loading, unreadable, unscanned };

class ScanChoice : public QObject {
    Q_OBJECT
public:
    ScanChoice(const HeldScans& held, SavedScans& saved, const ScanWalk& walk, QObject* parent = nullptr)
        : QObject(parent), held_(held), saved_(saved), walk_(walk)
    {
    }

    PathState stateOf(const QString& key) const;
    // Whether a saved scan of `key` is listed whose tree is not loaded.
    bool saved(const QString& key) const { return saved_.unloaded().count(key) > 0; }
    // Loads the saved scan of `key` and hands it to `open`, unless another is asked for first.
    void await(const QString& key, SavedScans::Then open);
    // No scan asked for is awaited any more; with `key`, only when it is that one.
    void giveUp(std::optional<QString> key = std::nullopt);
    // Runs `then` with the scan of `key` once its saved tree has loaded, when the tree is
    // needed for the path's bytes (a name that is not UTF-8 is lost in the index's text);
    // false when it is not listed so and the caller goes on.
    bool loadFirst(const QString& key, SavedScans::Then then);
    // The bytes of the root of `key`'s scan: its tree holds them; its path as text loses
    // those that are not UTF-8.
    std::string nativePath(const QString& key) const;

private:
    const HeldScans& held_;
    SavedScans& saved_;
    const ScanWalk& walk_;
    std::optional<QString> awaited_;
};
