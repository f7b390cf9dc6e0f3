#pragma once

#include "Model/base/DesktopServices.h"

class QWidget;

// Reveal, open, clipboard and the folder and file choosers on a Linux desktop. Without a desktop
// session (no D-Bus, no default applications) reveal and open report that they failed,
// never waiting long.
class LinuxDesktop : public Desktop {
public:
    void setDialogParent(QWidget* parent) { parent_ = parent; }

    void reveal(const std::string& path, std::function<void()> failed) override;
    bool open(const std::string& path) override;
    void copyText(const QString& text) override;
    std::optional<QString> chooseFolder() override;
    std::optional<std::string> chooseFile() override;

private:
    QWidget* parent_ = nullptr;
};
