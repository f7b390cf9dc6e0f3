#pragma once
// What changed since the previous scan of the path on screen: the comparison, made off the
// main thread whenever the scan on screen changes, and whether the chart shows it.

#include "Model/ChangeTree.h"
#include "Model/Observable.h"
#include "Model/ScanResult.h"
#include "Model/ScanStore.h"
#include "Model/Services.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One row of the "Grew Most" list.
struct Growth {
    FSNode* node;
    std::int64_t delta;
    bool added;
    QString path;   // below the scan's root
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

    // Compares `scan` (now on screen) with its path's previous scan, in the background.
    void follow(const std::shared_ptr<ScanResult>& scan);
    void setShown(bool shown);

    // The change of `node` (of the scan on screen); nothing while no comparison is known.
    std::optional<ItemChange> of(const FSNode* node) const;
    // The change of `folder`'s items that have no node of their own.
    std::optional<ItemChange> ofSmallItems(const FSNode* folder) const;
    // The change of `node` since the previous scan: "+2.1 GB since 3 days ago", "−340 MB since
    // 1 week ago", "no change since 2 hours ago", "new since 5 days ago".
    std::optional<QString> summary(const FSNode* node, const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // The largest growths anywhere in the tree, largest first, items still in the tree only.
    std::vector<Growth> grewMost(int rows = grewMostRows) const;

Q_SIGNALS:
    void comparisonChanged();
    void shownChanged();

private:
    struct Compared {
        std::shared_ptr<const ChangeTree> tree;
        QDateTime since;
    };
    static std::optional<Compared> compare(ScanStore& store, const ScanResult& scan);

    Scheduler& scheduler_;
    ScanStore& store_;
    Preferences& preferences_;
    std::shared_ptr<ScanResult> scan_;   // the scan the comparison is of
    std::shared_ptr<const ChangeTree> comparison_;
    QDateTime since_;
    bool shown_ = false;
};

// A change as the sidebar writes it: "+2.1 GB", "−340 MB", "new"; nothing when unchanged.
std::optional<QString> changeText(const ItemChange& change);
