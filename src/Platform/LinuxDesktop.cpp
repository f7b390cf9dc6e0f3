/*
 * Hands paths to the desktop and asks the user for them through modal dialogs. Paths to show or
 * open arrive as native bytes and become URLs just before the call. Showing an item asks the file
 * manager over the session bus and falls back to opening the parent folder, so `failed` runs only
 * when that fallback fails as well.
 */
#include "Platform/LinuxDesktop.h"

#include "Model/tree/FileUrl.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {

// The folder that holds `path`, by its bytes.
std::string parentOf(const std::string& path)
{
    // "/home/a" gives "/home", "/etc" gives "/" rather than an empty string, and a bare "a" gives
    // ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool openParentFolder(const std::string& path)
{
    return QDesktopServices::openUrl(FileUrl::fromNative(parentOf(path)));
}

} // namespace

// URLs are made from the path's bytes, so an item whose name is not UTF-8 is still found.
void LinuxDesktop::reveal(const std::string& path, std::function<void()> failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // The folder is opened before `failed` is tested, so the fallback happens even when the
        // caller passed no callback.
        if (!openParentFolder(path) && failed)
            failed();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{FileUrl::fromNative(path).toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous, so a file manager that never answers cannot hang the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    // The reply comes after `reveal` has returned, so the handler keeps its own copy of the path
    // and the callback. No reply within 3000 ms arrives here as an error too, and so leads to the
    // same fallback.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [path, failed = std::move(failed)](QDBusPendingCallWatcher* w) {
                         if (w->isError() && !openParentFolder(path) && failed)
                             failed();
                         // The watcher has no parent and is still emitting its signal, so it is
                         // freed later from the event loop.
                         w->deleteLater();
                     });
}

bool LinuxDesktop::open(const std::string& path)
{
    return QDesktopServices::openUrl(FileUrl::fromNative(path));
}

void LinuxDesktop::copyText(const QString& value)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(value);
}

std::optional<QString> LinuxDesktop::chooseFolder()
{
    QFileDialog dialog(parent_, QCoreApplication::translate("LinuxDesktop", "Choose a folder to measure"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("LinuxDesktop", "Scan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<std::string> LinuxDesktop::chooseFile()
{
    QFileDialog dialog(parent_, QCoreApplication::translate("LinuxDesktop", "Open a scan file"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QCoreApplication::translate("LinuxDesktop", "Scans and exports (*.obscan *.json)"), QCoreApplication::translate("LinuxDesktop", "All files (*)")});
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("LinuxDesktop", "Open"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Converts the dialog's text back to the file system's byte form, the form `open` and `reveal`
    // take.
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}
