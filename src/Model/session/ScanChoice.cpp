/*
 * Tells what state a key's scan is in and loads saved scans on request, opening one only if its
 * key is still awaited when it arrives.
 */
#include "Model/session/ScanChoice.h"

#include "Model/store/ScanKey.h"
#include "Model/tree/FSNode.h"

#include <QFile>
#include <QPointer>

PathState ScanChoice::stateOf(const QString& key) const
{
    if (walk_.active() && walk_.active()->path == key)
        return PathState::scanning;
    if (held_.find(key))
        return PathState::scanned;
    // An entry stays in unloaded() while its tree is read, so loading is asked first.
    if (saved_.loading().contains(key))
        return PathState::loading;
    if (saved(key))
        return PathState::scanned;
    if (saved_.unreadable().count(key))
        return PathState::unreadable;
    return PathState::unscanned;
}

void ScanChoice::await(const QString& key, SavedScans::Then open)
{
    awaited_ = key;
    QPointer<ScanChoice> self(this);
    // If B is awaited while A loads, A's load still completes but A is not opened.
    saved_.loadScan(key, [self, key, open = std::move(open)](const std::shared_ptr<ScanResult>& result) {
        if (self && self->awaited_ == key)
            open(result);
    });
}

void ScanChoice::giveUp(std::optional<QString> key)
{
    if (!key || awaited_ == key)
        awaited_.reset();
}

bool ScanChoice::loadFirst(const QString& key, SavedScans::Then then)
{
    // A replacement character marks bytes that did not decode, so encoding the key cannot restore
    // the path; the loaded root can.
    if (!key.contains(QChar::ReplacementCharacter) || held_.find(key) || !saved(key))
        return false;
    saved_.loadScan(key, std::move(then));
    return true;
}

std::string ScanChoice::nativePath(const QString& key) const
{
    const auto held = held_.find(key);
    return held ? held->root()->nativePath() : QFile::encodeName(ScanKey::path(key)).toStdString();
}
