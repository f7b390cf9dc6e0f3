#pragma once

#include "Model/base/DesktopServices.h"

// The user's settings in QSettings, organisation and application "Orbisight".
class SettingsPreferences : public Preferences {
public:
    std::optional<QString> string(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
};
