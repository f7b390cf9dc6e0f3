#pragma once
// What changed since the previous scan of the path on screen: the comparison, made off the
// main thread whenever the scan on screen changes, and whether the chart shows it.

#include "Model/changes/ChangeTree.h"
#include "Model/base/Observable.h"
#include "Model/walk/ScanResult.h"
#include "Model/store/ScanStore.h"
#include "Model/base/DesktopServices.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// One row of the "Grew Most" list.
struct Growth {
    FSNode* node;
    std::int64_t delta;
    bool added;
    QString path;   // below the scan's root
};

// Why two scans of a path are not compared: one left out or measured what the other did not,
// and the difference would read as growth or shrinkage. Nothing when their rules agree.
std::optional<QString> rulesDiffer(const ScanRules& before, const ScanRules& after);
// The rules a scan file was made by, from its header; `otherwise` for a file without one.
ScanRules rulesOf(std::span<const std::byte> scanFile, const ScanRules& otherwise = {});

// A gone item of a folder: in the previous scan, not in the scan on screen (nor collected).
struct GoneItem {
    QString name;
    FSNode::Kind kind;
    std::int64_t before;   // its size in the previous scan
};

// Confined to the main thread.
class ScanChanges : public Observable {
    Q_OBJECT
public:
    static inline const QString showKey = QStringLiteral("showChanges");
    static constexpr int grewMostRows = 20;

    ScanChanges(Scheduler& scheduler, ScanStore& store, Preferences& preferences, QObject* parent = nullptr);

    // ---- Observed fields ----
    // The comparison of the scan on screen with its previous scan; null while none is known.
    const std::shared_ptr<const ChangeTree>& comparison() const { return comparison_; }
    // When the previous scan was made.
    const QDateTime& since() const { return since_; }
    // Whether the chart is coloured by change. Kept in the preferences.
    bool shown() const { return shown_; }
    // Why the scan on screen is not compared with its previous scan, when their rules differ:
    // "no comparison: the previous scan left out other items".
    const std::optional<QString>& refusal() const { return refusal_; }

    // Compares `scan` (now on screen) with its path's previous scan, in the background.
    void follow(const std::shared_ptr<ScanResult>& scan);
    void setShown(bool shown);
    // The items in the collector: they are not a change until they are deleted, so they
    // count as still in their folders.
    void setCollected(std::span<FSNode* const> collected);

    // The change of `node` (of the scan on screen); nothing while no comparison is known.
    std::optional<ItemChange> of(const FSNode* node) const;
    // The change of `folder`'s items that have no node of their own.
    std::optional<ItemChange> ofSmallItems(const FSNode* folder) const;
    // The change of `node` since the previous scan: "+2.1 GB since 3 days ago", "−340 MB since
    // 1 week ago", "no change since 2 hours ago", "new since 5 days ago".
    std::optional<QString> summary(const FSNode* node, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // The largest growths anywhere in the tree, largest first, items still in the tree only;
    // none inside another: each is the deepest item that holds most of its growth.
    std::vector<Growth> grewMost(int rows = grewMostRows) const;
    // What `folder` of the scan on screen held in the previous scan and holds no more,
    // largest first. Collected items are not gone.
    std::vector<GoneItem> goneFrom(const FSNode* folder) const;

Q_SIGNALS:
    void comparisonChanged();
    void shownChanged();

private:
    struct Compared {
        std::shared_ptr<const ChangeTree> tree;
        QDateTime since;
        std::optional<QString> refusal;   // instead of a tree
    };
    // The bytes of collected items below `node` (itself not included).
    std::int64_t collectedBelow(const FSNode* node) const;
    bool collected(const FSNode* node) const;
    static std::optional<Compared> compare(ScanStore& store, const ScanResult& scan);

    Scheduler& scheduler_;
    ScanStore& store_;
    Preferences& preferences_;
    std::shared_ptr<ScanResult> scan_;   // the scan the comparison is of
    std::shared_ptr<const ChangeTree> comparison_;
    QDateTime since_;
    std::optional<QString> refusal_;
    bool shown_ = false;
    std::vector<const FSNode*> collected_;
    std::unordered_map<const FSNode*, std::int64_t> collectedBelow_;   // by every ancestor of a collected item
};

// A change as the sidebar writes it: "+2.1 GB", "−340 MB", "new"; nothing when unchanged.
std::optional<QString> changeText(const ItemChange& change);
