#include "Views/controls/IconCache.h"

#include "Model/tree/Format.h"
#include "Model/session/Theme.h"
#include "Views/controls/Style.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

namespace {

using Kind = IconCache::IconKind;

const char* themeName(Kind kind) { return kind == Kind::drive ? "drive-harddisk" : "folder"; }

// The icon's image files in every size the Adwaita theme ships, wherever the system
// keeps icon themes; used when the running theme (often bare "hicolor") lacks it.
QIcon adwaita(Kind kind)
{
    const QString file = QLatin1String(kind == Kind::drive ? "devices/" : "places/") + QLatin1String(themeName(kind))
                       + QLatin1String(".png");
    QStringList roots = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons/Adwaita"),
                                                  QStandardPaths::LocateDirectory);
    if (roots.isEmpty() && QFileInfo(QStringLiteral("/usr/share/icons/Adwaita")).isDir())
        roots << QStringLiteral("/usr/share/icons/Adwaita");
    QIcon icon;
    for (const QString& root : roots) {
        const QDir dir(root);
        for (const QString& size : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString candidate = dir.filePath(size + QLatin1Char('/') + file);
            if (QFileInfo::exists(candidate))
                icon.addFile(candidate);
        }
        if (!icon.isNull())
            break;
    }
    return icon;
}

// The last resort: a plain folder or drive drawn in the interface's colours.
QIcon drawn(Kind kind)
{
    const int s = 64;
    QPixmap pixmap(s, s);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (kind == Kind::folder) {
        QPainterPath tab;
        tab.addRoundedRect(QRectF(6, 12, 22, 12), 3, 3);
        p.setBrush(qcolor(Palette::hidden, 0.8));
        p.drawPath(tab);
        p.setBrush(qcolor(Palette::hidden));
        p.drawRoundedRect(QRectF(6, 18, 52, 36), 4, 4);
        p.setBrush(white(0.18));
        p.drawRect(QRectF(6, 24, 52, 2));
    } else {
        p.setBrush(qcolor(Palette::dim));
        p.drawRoundedRect(QRectF(6, 18, 52, 30), 6, 6);
        p.setBrush(qcolor(Palette::panel));
        p.drawRoundedRect(QRectF(10, 38, 44, 6), 2, 2);
        p.setBrush(qcolor(Rgb::bytes(74, 222, 128)));
        p.drawEllipse(QPointF(48, 27), 2.5, 2.5);
    }
    p.end();
    return QIcon(pixmap);
}

QIcon lookUp(Kind kind)
{
    // The provider's icon comes from the desktop's theme when there is one; an icon with
    // no theme name is the widget style's small built-in bitmap, which a themed or drawn
    // icon of the right kind beats. Asked by type, not by path, it never touches the disk.
    const QIcon provided = QFileIconProvider().icon(kind == Kind::drive ? QAbstractFileIconProvider::Drive
                                                                        : QAbstractFileIconProvider::Folder);
    if (!provided.isNull() && !provided.name().isEmpty())
        return provided;
    const QIcon themed = QIcon::fromTheme(QLatin1String(themeName(kind)));
    if (!themed.isNull())
        return themed;
    const QIcon shipped = adwaita(kind);
    if (!shipped.isNull())
        return shipped;
    return drawn(kind);
}

} // namespace

namespace IconCache {

QIcon icon(IconKind kind)
{
    static QIcon icons[2];   // by kind; a null icon is one not looked up yet
    QIcon& slot = icons[kind == IconKind::drive ? 0 : 1];
    if (slot.isNull())
        slot = lookUp(kind);
    return slot;
}

QString displayName(const QString& path)
{
    static QHash<QString, QString> names;
    auto it = names.constFind(path);
    if (it != names.constEnd())
        return *it;
    return *names.insert(path, Fmt::folderName(path));
}

} // namespace IconCache
