#include "Platform/LinuxDesktop.h"

#include <QClipboard>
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

QString text(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

void openParentFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

void LinuxDesktop::reveal(const std::string& path)
{
    const QString file = text(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openParentFolder(file);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // Asynchronous, so a file manager that never answers cannot hang the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [file](QDBusPendingCallWatcher* w) {
        if (w->isError())
            openParentFolder(file);
        w->deleteLater();
    });
}

void LinuxDesktop::open(const std::string& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(text(path)));
}

void LinuxDesktop::copyText(const QString& value)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(value);
}

std::optional<QString> LinuxDesktop::chooseFolder()
{
    QFileDialog dialog(parent_, QStringLiteral("Choose a folder to measure"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Scan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
