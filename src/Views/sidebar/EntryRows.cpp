/*
 * Turns the entries of a folder into rows for two Qt models and carries out the preview and menu
 * actions on one entry. An entry either has a node in the scanned tree or is a folded one known by
 * name and size, and the path, preview and menu functions branch on that. Both models take a
 * shared, constant list in setEntries, swap it inside a model reset and look rows up through
 * entry, which gives null outside the list. DetailsRows answers for each cell twice, with text to
 * show and a value to sort by, so a new column needs a case in both and a title in headerData.
 */
#include "Views/sidebar/EntryRows.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/sidebar/NodeList.h"
#include "Views/sidebar/NodeMenu.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QLocale>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

// A folded entry's path is joined from its folder's: "/home" and "a" give "/home/a", while "/" and
// "etc" give "/etc" and not "//etc". The raw name is used so that a name the text encoding can't
// represent still leads to its file.
std::string entryPath(const FSNode& folder, const FolderEntry& entry)
{
    if (entry.node)
        return entry.node->nativePath();
    const std::string above = folder.nativePath();
    return above == "/" ? above + entry.rawName : above + '/' + entry.rawName;
}

void previewEntry(AppModel& model, const FSNode& folder, const FolderEntry& entry)
{
    if (entry.node) {
        if (AppModel::isItem(entry.node))
            model.preview(entry.node);
        // A node that isn't an item ends here too, without a preview; the path below is only for
        // entries with no node.
        return;
    }
    model.previewPath(entryPath(folder, entry), entry.name, entry.size);
}

void addEntryMenuItems(QMenu& menu, AppModel& model, const FSNode& folder, const FolderEntry& entry)
{
    if (entry.node) {
        if (AppModel::isItem(entry.node))
            addNodeMenuItems(menu, model, entry.node);
        return;
    }
    // The actions capture copies of the path, name and size, never `entry` itself: the list it
    // belongs to may be replaced while the menu is open.
    const std::string path = entryPath(folder, entry);
    // The actions check this before use, since the model may be gone by the time one is chosen.
    QPointer<AppModel> m(&model);
    menu.addAction(QCoreApplication::translate("EntryRows", "Reveal in File Manager"), &menu, [m, path] {
        if (m)
            m->revealPath(path);
    });
    menu.addAction(QCoreApplication::translate("EntryRows", "Open"), &menu, [m, path] {
        if (m)
            m->openPath(path);
    });
    const QString name = entry.name;
    const std::int64_t size = entry.size;
    menu.addAction(QCoreApplication::translate("EntryRows", "Preview"), &menu, [m, path, name, size] {
        if (m)
            m->previewPath(path, name, size);
    });
    menu.addAction(QCoreApplication::translate("EntryRows", "Copy Path"), &menu, [m, path] {
        // The clipboard takes text, so the bytes are decoded here; this needs no model, unlike the
        // message after it.
        QGuiApplication::clipboard()->setText(QFile::decodeName(QByteArray::fromStdString(path)));
        if (m)
            m->flash(QCoreApplication::translate("EntryRows", "Path copied"), 3.5);
    });
    menu.addSeparator();
    // A deletion removes exactly the items as scanned, checked by the identity the scan kept;
    // of a folded item it kept none, so it is refused with what to do instead.
    menu.addAction(QCoreApplication::translate("EntryRows", "Collect for Deletion"), &menu, [m, name] {
        if (m)
            m->flash(QCoreApplication::translate("EntryRows", "“%1” was counted in its folder’s smaller objects, so the scan kept nothing to check "
                                                   "it by before deleting. Rescan its folder to collect it.")
                         .arg(name),
                     8);
    });
}

// ---- The list ---------------------------------------------------------------------------

void EntryListRows::setEntries(std::shared_ptr<const FolderEntries> entries)
{
    // The reset tells views to drop their indexes, as a row number may mean another entry in the
    // new list. Pointers got from entry earlier are good only while someone else still holds the
    // old list.
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

// Null before the first setEntries and for any row out of range, including the -1 of an invalid
// index, so callers can pass a row on unchecked.
const FolderEntry* EntryListRows::entry(int row) const
{
    return entries_ && row >= 0 && row < int(entries_->entries.size()) ? &entries_->entries[std::size_t(row)] : nullptr;
}

int EntryListRows::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and the rows of a flat list have no children.
    return parent.isValid() || !entries_ ? 0 : int(entries_->entries.size());
}

namespace {

// A folded entry's kind comes from the disk alone, so one without `now` is called a file.
QString kindOf(const FolderEntry& e)
{
    const bool folder = e.node ? e.node->isDir() : e.now && e.now->folder;
    return folder ? QCoreApplication::translate("EntryRows", "folder") : QCoreApplication::translate("EntryRows", "file");
}

// Built from the inside out: a folded folder that changed reads "folder folded into smaller
// objects · changed since the scan". A changed entry without `now` counts as gone.
QString stateOf(const FolderEntry& e)
{
    QString s = e.node ? kindOf(e) : QCoreApplication::translate("EntryRows", "%1 folded into smaller objects").arg(kindOf(e));
    if (e.changed)
        s = (e.now ? QCoreApplication::translate("EntryRows", "%1 · changed since the scan")
                   : QCoreApplication::translate("EntryRows", "%1 · gone since the scan"))
                .arg(s);
    return s;
}

} // namespace

QVariant EntryListRows::data(const QModelIndex& index, int role) const
{
    const FolderEntry* e = entry(index.row());
    if (!e)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return e->name;
    // The list's second line is drawn from pathRole; here it carries the entry's state instead of
    // a path.
    case NodeRows::pathRole:
        return stateOf(*e);
    case NodeRows::sizeRole:
        return Fmt::size(e->size);
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, %2, %3").arg(e->name, stateOf(*e), Fmt::size(e->size));
    default:
        return {};
    }
}

// ---- The table --------------------------------------------------------------------------

void DetailsRows::setEntries(std::shared_ptr<const FolderEntries> entries, std::int64_t folderSize)
{
    beginResetModel();
    entries_ = std::move(entries);
    // Set within the same reset as the entries, so no view reads shares of the new sizes against
    // the old whole.
    folderSize_ = folderSize;
    endResetModel();
}

const FolderEntry* DetailsRows::entry(int row) const
{
    return entries_ && row >= 0 && row < int(entries_->entries.size()) ? &entries_->entries[std::size_t(row)] : nullptr;
}

int DetailsRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !entries_ ? 0 : int(entries_->entries.size());
}

int DetailsRows::columnCount(const QModelIndex& parent) const
{
    // `columns` is the last enumerator and so equals the number of real columns before it, 7; a
    // new column goes in ahead of it.
    return parent.isValid() ? 0 : int(Column::columns);
}

Qt::ItemFlags DetailsRows::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant DetailsRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of the Column enum, which indexes this array. The macro only marks the titles
    // for translation; they are translated when asked for, in the language then in use.
    static const char* const titles[] = {QT_TRANSLATE_NOOP("EntryRows", "Name"), QT_TRANSLATE_NOOP("EntryRows", "Size"),
                                         QT_TRANSLATE_NOOP("EntryRows", "Share"), QT_TRANSLATE_NOOP("EntryRows", "Items"),
                                         QT_TRANSLATE_NOOP("EntryRows", "Modified"), QT_TRANSLATE_NOOP("EntryRows", "Apparent Size"),
                                         QT_TRANSLATE_NOOP("EntryRows", "Links")};
    if (orientation != Qt::Horizontal || section < 0 || section >= int(Column::columns))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QCoreApplication::translate("EntryRows", titles[section]);
    if (role == Qt::TextAlignmentRole)
        return int(section == name ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

namespace {

// The items a row stands for: a folder's count from the scan, one for a file; a folded
// folder's count is not known.
std::optional<std::int64_t> itemsOf(const FolderEntry& e)
{
    if (e.node)
        return e.node->isDir() ? e.node->itemCount() : 1;
    if (e.now && e.now->folder)
        return std::nullopt;
    // A folded entry counts as one file unless the disk says it is a folder, so one not read yet
    // counts one as well.
    return 1;
}

// In percent: 25 of 200 gives 12.5, shown as "12.5 %". An empty or unknown whole gives 0 instead
// of a division by zero.
double shareOf(std::int64_t size, std::int64_t whole)
{
    return whole > 0 ? 100.0 * double(size) / double(whole) : 0.0;
}

} // namespace

QString DetailsRows::text(const FolderEntry& e, int column) const
{
    // A missing fact is left blank while the disk hasn't answered and becomes a dash once it has,
    // without this entry. entries_ is used unchecked: data calls this only after entry has found a
    // row.
    const QString unknown = e.now || !entries_->fromDisk ? QString() : QStringLiteral("—");
    switch (column) {
    case name:
        return e.name;
    case size:
        return Fmt::size(e.size);
    case share:
        return QString::number(shareOf(e.size, folderSize_), 'f', 1) + QStringLiteral(" %");
    case items: {
        const auto n = itemsOf(e);
        return n ? Fmt::count(*n) : QStringLiteral("—");
    }
    case modified:
        // Seconds since 1970, shown in local time and in the short format of the user's locale.
        return e.now ? QDateTime::fromSecsSinceEpoch(e.now->modified).toString(QLocale().dateTimeFormat(QLocale::ShortFormat)) : unknown;
    case apparent:
        return e.now ? Fmt::size(e.now->apparent) : unknown;
    case links:
        return e.now ? QString::number(e.now->links) : unknown;
    default:
        return {};
    }
}

QVariant DetailsRows::sortValue(const FolderEntry& e, int column) const
{
    // What is not known yet sorts below every known value.
    switch (column) {
    case name:
        return e.name.toCaseFolded();
    case size:
    // Every share is of the same whole, so sorting by size gives the same order without the
    // rounding of the shown figure.
    case share:
        return qlonglong(e.size);
    case items:
        return qlonglong(itemsOf(e).value_or(-1));
    case modified:
        // Dates before 1970 are negative, so -1 would be a real time; the smallest value sorts
        // below them all. For sizes and counts, which can't be negative, -1 is enough.
        return qlonglong(e.now ? e.now->modified : std::numeric_limits<std::int64_t>::min());
    case apparent:
        return qlonglong(e.now ? e.now->apparent : -1);
    case links:
        return qlonglong(e.now ? e.now->links : -1);
    default:
        return {};
    }
}

QVariant DetailsRows::data(const QModelIndex& index, int role) const
{
    const FolderEntry* e = entry(index.row());
    if (!e)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(*e, column);
    case sortRole:
        return sortValue(*e, column);
    case Qt::TextAlignmentRole:
        return int(column == name ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    // The table has no column for an entry's state, so it is told through the name cell: in its
    // tooltip, and after the name for screen readers.
    case Qt::ToolTipRole:
        return column == name ? stateOf(*e) : QVariant();
    case Qt::AccessibleTextRole:
        return column == name ? QStringLiteral("%1, %2").arg(e->name, stateOf(*e)) : text(*e, column);
    default:
        return {};
    }
}
