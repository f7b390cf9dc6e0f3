/*
 * Reads and writes string settings through a QSettings object made anew for each call, so nothing
 * is cached here and a key never stored reads as nullopt instead of an empty string.
 */
#include "Platform/Preferences.h"

#include <QSettings>

namespace {
QSettings settings() { return QSettings(QStringLiteral("Orbisight"), QStringLiteral("Orbisight")); }
}

std::optional<QString> SettingsPreferences::string(const QString& key) const
{
    const QVariant value = settings().value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void SettingsPreferences::setString(const QString& key, const QString& value)
{
    settings().setValue(key, value);
}

void SettingsPreferences::remove(const QString& key)
{
    settings().remove(key);
}
