/*
 * Holds two records that share one kind of string key: a map with at most one scan per key, and an
 * ordered list of the keys that have rows. The two change apart, so a row can stand without a held
 * scan and a held scan without a row. Where a caller's scan is compared with the held one, the
 * pointers are compared, not the contents. Signals go out after the change, so a slot reads the
 * new state.
 */
#include "Model/session/HeldScans.h"

#include "Model/store/ScanKey.h"
#include "Model/tree/FSNode.h"

#include <QCoreApplication>

std::shared_ptr<ScanResult> HeldScans::find(const QString& key) const
{
    const auto it = scans_.find(key);
    return it != scans_.end() ? it->second : nullptr;
}

bool HeldScans::isLatest(const std::shared_ptr<ScanResult>& result) const
{
    // A second load of the same scan is another object, so it does not count as the latest even if
    // its contents are equal.
    const auto it = scans_.find(ScanKey::of(*result));
    return it != scans_.end() && it->second == result;
}

std::optional<QString> HeldScans::refusalToKeep(const ScanResult& result, const Listed& listed) const
{
    const QString key = ScanKey::of(result);
    const auto held = scans_.find(key);
    const auto saved = listed.find(key);
    // Only an imported key can be refused, and only by a strictly later date: a result of the same
    // date as the held or saved one is let through.
    if (!ScanKey::imported(key) || !((held != scans_.end() && held->second->date() > result.date())
                                     || (saved != listed.end() && saved->second.date > result.date())))
        return std::nullopt;
    return QCoreApplication::translate("HeldScans", "“%1” is shown but not kept: a newer import of it, from %2, is saved")
        .arg(result.title(), (held != scans_.end() ? held->second->importedFrom() : saved->second.importedFrom).value_or(QString()));
}

std::optional<ScanSummary> HeldScans::summaryOf(const QString& key, const Listed& listed) const
{
    // The scan in memory answers before the store's entry for the same key, so the two are not
    // mixed in one summary.
    if (const auto held = scans_.find(key); held != scans_.end())
        return ScanSummary{held->second->date(), held->second->root()->size(), held->second->importedFrom(),
                           held->second->rules().asAdministrator, held->second->server()};
    if (const auto saved = listed.find(key); saved != listed.end())
        return ScanSummary{saved->second.date, saved->second.size, saved->second.importedFrom, saved->second.rules.asAdministrator,
                           saved->second.server};
    return std::nullopt;
}

void HeldScans::keep(const std::shared_ptr<ScanResult>& result)
{
    const QString key = ScanKey::of(*result);
    // Takes the key whatever the dates are; adopt() is the one that compares them first.
    scans_[key] = result;
    Q_EMIT scansChanged();
}

void HeldScans::putFirst(const ScanResult& result)
{
    // A volume's row is its ordinary scan's; one made as administrator has a row of its own.
    if (result.volume() && !result.rules().asAdministrator)
        return;
    const QString key = ScanKey::of(result);
    // Removed before it is put in front, so a key already listed moves instead of getting a second
    // row.
    folders_.removeAll(key);
    folders_.prepend(key);
    Q_EMIT foldersChanged();
}

void HeldScans::replace(const std::shared_ptr<ScanResult>& old, const std::shared_ptr<ScanResult>& result)
{
    if (!isLatest(old))
        return;
    // isLatest() has shown that this key holds `old`, so the assignment overwrites that entry and
    // adds none.
    scans_[ScanKey::of(*old)] = result;
    Q_EMIT scansChanged();
}

void HeldScans::list(const std::vector<QString>& keys, const std::function<bool(const QString&)>& isVolume)
{
    // Rows already there keep their places and new ones go to the end: with b listed, the keys a,
    // b, c give b, a, c.
    for (const QString& key : keys)
        if (!isVolume(key) && !folders_.contains(key))
            folders_.append(key);
    Q_EMIT foldersChanged();
}

bool HeldScans::release(const QString& key, const std::shared_ptr<ScanResult>& inUse)
{
    const auto held = scans_.find(key);
    if (held == scans_.end())
        return true;
    if (held->second == inUse)
        return false;
    scans_.erase(held);
    Q_EMIT scansChanged();
    return true;
}

bool HeldScans::adopt(const std::shared_ptr<ScanResult>& result, const std::shared_ptr<ScanResult>& inUse)
{
    const QString key = ScanKey::of(*result);
    // An equal date keeps the scan already held, so pointers to it still pass isLatest().
    if (const auto held = scans_.find(key);
        held != scans_.end() && (held->second == inUse || held->second->date() >= result->date()))
        return false;
    scans_[key] = result;
    Q_EMIT scansChanged();
    return true;
}

void HeldScans::forget(const QString& key)
{
    if (scans_.erase(key))
        Q_EMIT scansChanged();
}

void HeldScans::drop(const QString& key, const std::shared_ptr<ScanResult>& result)
{
    const auto held = scans_.find(key);
    // If another scan has taken the key meanwhile, it stays: only the very object passed in is
    // removed.
    if (held == scans_.end() || held->second != result)
        return;
    scans_.erase(held);
    Q_EMIT scansChanged();
}

void HeldScans::unlist(const QString& key)
{
    if (folders_.removeAll(key))
        Q_EMIT foldersChanged();
}
