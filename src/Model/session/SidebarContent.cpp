#include "Model/session/SidebarContent.h"

#include "Model/session/AdminScan.h"
#include "Model/interchange/ServerScan.h"
#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Model/tree/SharedText.h"
#include "Model/tree/SmallerObjects.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

constexpr int nodeRows = 36;         // children of a folder with rows of their own
constexpr int smallRows = 40;        // small children listed for a smaller-objects arc
constexpr std::int64_t thresholdShare = 500;
constexpr int goneRows = 12;         // gone items listed by name; the rest as one row

// The sidebar's fixed texts, in the language of the moment they are shown.
QString smallerTitle() { return QCoreApplication::translate("SidebarContent", "smaller objects…"); }
QString hiddenTitle() { return QCoreApplication::translate("SidebarContent", "hidden space…"); }
QString hiddenSubtitle() { return QCoreApplication::translate("SidebarContent", "Used on this disk but not reachable by the scan"); }
QString hiddenNote()
{
    return QCoreApplication::translate("SidebarContent", "Includes space the file system keeps for itself (snapshots, other subvolumes, deleted files still "
                                       "held open) and folders the app isn’t allowed to read.");
}
QString fileNote() { return QCoreApplication::translate("SidebarContent", "Press Space to preview · drag to the circle below to collect"); }
QString unreadableNote() { return QCoreApplication::translate("SidebarContent", "This folder couldn’t be read (permission denied)."); }
QString unreadableRootNote(std::int64_t folders)
{
    return QCoreApplication::translate("SidebarContent", "%Ln folder(s) couldn’t be read. Give Orbisight Full Disk Access in System Settings › "
                                       "Privacy & Security, then rescan.", nullptr, int(folders));
}

// The bytes the scan on display shares between its files, or none.
const SharedBytes& sharedOf(const AppModel& model)
{
    static const SharedBytes none;
    return model.current() ? model.current()->tree()->sharedBytes() : none;
}

// A row's note with what the item shares said first.
QString withShared(const AppModel& model, const FSNode* node, const QString& note)
{
    const QString shared = SharedText::detail(node, sharedOf(model));
    return shared.isEmpty() ? note : note.isEmpty() ? shared : shared + QLatin1Char('\n') + note;
}

// Which name of a hard-linked file carries its blocks, for one of its other names.
QString linkNote(const AppModel& model, const FSNode* node)
{
    const auto& current = model.current();
    if (current && current->tree()) {
        const FSTree::HardLinks& links = current->tree()->hardLinks();
        if (const auto at = links.find(node->inode()); node->inode() != 0 && at != links.end())
            return QCoreApplication::translate("SidebarContent", "Hard link: its space is counted at “%1”").arg(QString::fromUtf8(at->second));
    }
    return QCoreApplication::translate("SidebarContent", "Hard link: its space is counted at another of its names");
}

// Only what the chart could not draw wide enough is "too small to draw": the items the scan
// kept as one total may together be wide, and each of them too.
QString smallerSubtitle(const FSNode& folder, const FSNode& focus, bool noNodes)
{
    const bool totalNarrow = focus.size() <= 0 || SmallerObjects::tooNarrow(double(folder.smallSize()) / double(focus.size()) * 360);
    if (folder.smallCount() == 0 || totalNarrow)
        return QCoreApplication::translate("SidebarContent", "Too small to draw, inside “%1”").arg(folder.displayName());
    if (noNodes)
        return QCoreApplication::translate("SidebarContent", "Small items the scan kept as one total, inside “%1”").arg(folder.displayName());
    return QCoreApplication::translate("SidebarContent", "Too small to draw or kept as one total, inside “%1”").arg(folder.displayName());
}

SidebarContent smallerContent(const AppModel& model, FSNode* folder, FSNode* focus)
{
    auto [small, bytes] = SmallerObjects::of(*folder, *focus);
    SidebarContent c;
    c.title = smallerTitle();
    c.color = Palette::smaller;
    c.size = bytes;
    c.subtitle = smallerSubtitle(*folder, *focus, small.empty());
    c.style = SidebarItem::Style::smaller;
    const int shown = std::min<int>(smallRows, int(small.size()));
    for (int i = 0; i < shown; ++i) {
        FSNode* n = small[std::size_t(i)];
        c.rows.push_back({i, n, n->name(), n->size(), model.navigator().sidebarColor(n), SidebarItem::Style::node});
    }
    // The list stops at a fixed length; the rest are told, not dropped without a word.
    if (int(small.size()) > shown) {
        std::int64_t rest = 0;
        for (std::size_t i = std::size_t(shown); i < small.size(); ++i)
            rest += small[i]->size();
        c.rows.push_back({-1, nullptr, QCoreApplication::translate("SidebarContent", "and %Ln more", nullptr, int(small.size()) - shown),
                          rest, Palette::smaller, SidebarItem::Style::smaller});
    }
    if (folder->smallSize() >= 1)
        c.rows.push_back({-1, nullptr, Fmt::counted(folder->smallCount(), QStringLiteral("tiny item")),
                          folder->smallSize(), Palette::smaller, SidebarItem::Style::smaller});
    for (SidebarItem& row : c.rows)
        if (!row.node) {
            row.smallerOf = folder;
            row.small = small;
        }
    return c;
}

// What the folder held in the previous scan and holds no more, so that its shrinkage is
// explained: each with its size then, the largest first.
void goneRowsOf(const ScanChanges& changes, const FSNode* folder, std::vector<SidebarItem>& rows)
{
    const std::vector<GoneItem> gone = changes.goneFrom(folder);
    const std::size_t named = std::min<std::size_t>(goneRows, gone.size());
    for (std::size_t i = 0; i < named; ++i) {
        const GoneItem& g = gone[i];
        rows.push_back({-1, nullptr, QCoreApplication::translate("SidebarContent", "%1 (gone)").arg(g.name), g.before, Palette::shrinkage, SidebarItem::Style::gone,
                        ItemChange{g.before, 0, false}, QCoreApplication::translate("SidebarContent", "Gone since the previous scan")});
    }
    if (gone.size() > named) {
        std::int64_t rest = 0;
        for (std::size_t i = named; i < gone.size(); ++i)
            rest += gone[i].before;
        rows.push_back({-1, nullptr, QCoreApplication::translate("SidebarContent", "%Ln more gone", nullptr, int(gone.size() - named)), rest,
                        Palette::shrinkage, SidebarItem::Style::gone, ItemChange{rest, 0, false},
                        QCoreApplication::translate("SidebarContent", "Gone since the previous scan")});
    }
}

SidebarContent folderContent(const AppModel& model, FSNode* s, Rgb colour)
{
    SidebarContent c;
    c.title = s->displayName();
    c.color = colour;
    c.size = s->size();
    c.subtitle = Fmt::counted(s->itemCount()) + QStringLiteral(" · ") + Fmt::tildePath(s->path());
    c.style = SidebarItem::Style::node;

    const std::int64_t threshold = s->size() >= thresholdShare ? s->size() / thresholdShare : 1;
    const ScanChanges& changes = model.changes();
    std::int64_t rest = s->smallSize();
    std::optional<ItemChange> restChange = changes.ofSmallItems(s);
    int index = 0;
    // Other names of linked files take no bytes, so they would vanish into the smaller
    // objects; they are listed after them, so that every name in the tree can be seen.
    std::vector<std::pair<int, FSNode*>> links;
    std::vector<FSNode*> small;
    for (FSNode* child : s->children()) {
        const int j = index++;
        const auto change = changes.of(child);
        // Likewise copies whose blocks another file carries.
        if ((child->extraLink() && child->size() == 0) || (child->size() < threshold && sharedOf(model).of(child) > 0)) {
            links.emplace_back(j, child);
            continue;
        }
        if (int(c.rows.size()) >= nodeRows || child->size() < threshold) {
            rest += child->size();
            small.push_back(child);
            if (restChange)
                *restChange = {restChange->before + change->before, restChange->after + change->after, false};
            continue;
        }
        const bool hidden = child->kind() == FSNode::Kind::hidden;
        c.rows.push_back({j, child, hidden ? hiddenTitle() : child->name(), child->size(), model.navigator().sidebarColor(child),
                          hidden ? SidebarItem::Style::hidden : SidebarItem::Style::node, change, withShared(model, child, {})});
    }
    if (rest >= 1) {
        c.rows.push_back({-1, nullptr, smallerTitle(), rest, Palette::smaller, SidebarItem::Style::smaller, restChange});
        c.rows.back().smallerOf = s;
        c.rows.back().small = std::move(small);
    }
    for (const auto& [j, link] : links) {
        if (int(c.rows.size()) >= nodeRows)
            break;
        c.rows.push_back({j, link, link->name(), link->size(), model.navigator().sidebarColor(link), SidebarItem::Style::node,
                          changes.of(link), withShared(model, link, link->extraLink() ? linkNote(model, link) : QString())});
    }

    goneRowsOf(changes, s, c.rows);

    if (s->unreadable())
        c.note = unreadableNote();

    const auto& current = model.current();
    if (!s->parent() && current && current->root() == s) {
        // Where the scan came from matters more here than its path, which its row shows: the
        // heading's one line has no room for both.
        if (const auto& server = current->server())
            c.subtitle = ServerScan::origin(*server);   // the line has no room for the count too
        else if (current->importedFrom())
            c.subtitle = Fmt::counted(s->itemCount()) + QStringLiteral(" · ") + QCoreApplication::translate("SidebarContent", "imported from %1").arg(*current->importedFrom());
        if (current->rules().asAdministrator)
            c.subtitle += QStringLiteral(" · ") + AdminScan::mark;
        c.unreadable = unreadableList(model);
        // How the scan measured: a scan by other rules reads differently from one by the defaults.
        const ScanRules& rules = current->rules();
        if (rules.measure == ScanRules::Measure::apparentSize)
            c.subtitle += QStringLiteral(" · ") + QCoreApplication::translate("SidebarContent", "apparent sizes");
        if (const int n = rules.exclusionCount())
            c.subtitle += QStringLiteral(" · ") + Fmt::counted(n, QStringLiteral("exclusion"));
        for (const QString& shared : {SharedText::saved(sharedOf(model)), SharedText::unknown(sharedOf(model)),
                                       SharedText::compressed(sharedOf(model))})
            if (!shared.isEmpty())
                c.subtitle += QStringLiteral(" · ") + shared;
        const auto& v = current->volume();
        if (v && v->path == current->path()) {
            // The whole volume was scanned: its figures as they are now, if it is still listed.
            c.volume = *v;
            for (const VolumeInfo& fresh : model.volumes())
                if (fresh.path == v->path) {
                    c.volume = fresh;
                    break;
                }
            if (current->unreadable() >= 1 && !model.fullDiskAccess())
                c.note = unreadableRootNote(current->unreadable());
        }
        // A sentence of its own: on the heading's one line it would be cut.
        if (const std::int64_t twice = current->tree()->diskOwners().unplacedBytes(); twice > 0) {
            const QString said = QCoreApplication::translate("SidebarContent", "Up to %1 may be counted twice: files in a folder rescanned on its own share it with files outside it. Rescan the whole scan for exact sizes.").arg(Fmt::size(twice));
            c.note = c.note ? *c.note + QLatin1Char('\n') + said : said;
        }
    }
    return c;
}

// The item chosen from the keyboard (or by a click), when the chart shows it: inside the
// focus and not taken into the collector.
FSNode* chosenInChart(const AppModel& model, FSNode* focus)
{
    FSNode* chosen = model.navigator().selected();
    if (!chosen || chosen == focus || model.collector().isCollected(chosen))
        return nullptr;
    for (FSNode* n = chosen->parent(); n; n = n->parent()) {
        if (n == focus)
            return chosen;
        if (model.collector().isCollected(n))
            return nullptr;
    }
    return nullptr;
}

} // namespace

// ---- Content ----------------------------------------------------------------------------

namespace {

SidebarContent contentOf(const AppModel& model, FSNode* focus, const std::optional<HoverTarget>& hovered);

// With the chart coloured by type (and no comparison over it), the dots take the colours of
// the segments they stand for.
void colourByType(const AppModel& model, FSNode* focus, const std::optional<HoverTarget>& hovered, SidebarContent& c)
{
    const TypeLens& lens = model.typeLens();
    if (!lens.shown() || model.changes().shown())
        return;
    if (hovered && hovered->kind() == HoverTarget::Kind::smaller && hovered->subject())
        c.color = lens.smallerColour(*hovered->subject(), SmallerObjects::of(*hovered->subject(), *focus).nodes, 0);
    else if (FSNode* s = hovered ? hovered->nodeTarget() : nullptr; s && s != focus)
        c.color = lens.segmentColour(*s, 0);
    for (SidebarItem& row : c.rows)
        if (row.node)
            row.color = lens.segmentColour(*row.node, 0);
        else if (row.smallerOf && row.style == SidebarItem::Style::smaller)
            row.color = lens.smallerColour(*row.smallerOf, row.small, 0);
}

}   // namespace

SidebarContent sidebarContent(const AppModel& model, FSNode* focus, const std::optional<HoverTarget>& hovered)
{
    SidebarContent c = contentOf(model, focus, hovered);
    if (focus)
        colourByType(model, focus, hovered, c);
    return c;
}

namespace {

SidebarContent contentOf(const AppModel& model, FSNode* focus, const std::optional<HoverTarget>& hovered)
{
    if (!focus)
        return {};
    if (hovered && hovered->kind() == HoverTarget::Kind::smaller && hovered->subject())
        return smallerContent(model, hovered->subject(), focus);

    FSNode* s = hovered && hovered->nodeTarget() ? hovered->nodeTarget() : focus;
    if (s->kind() == FSNode::Kind::hidden) {
        SidebarContent c;
        c.title = hiddenTitle();
        c.color = Palette::hidden;
        c.size = s->size();
        c.subtitle = hiddenSubtitle();
        c.style = SidebarItem::Style::hidden;
        c.note = hiddenNote();
        return c;
    }
    const Rgb colour = s == focus ? model.navigator().focusColor() : model.navigator().sidebarColor(s);
    SidebarContent c;
    if (s->kind() == FSNode::Kind::file) {
        c.title = s->name();
        c.color = colour;
        c.size = s->size();
        const auto& server = model.current() ? model.current()->server() : std::nullopt;
        // A server's file is named as scp names it, and is neither previewed nor collected here.
        c.subtitle = server ? RemoteFolder::copyText(QString::fromLatin1(RemoteFolder::scheme) + server->destination, s->path())
                            : Fmt::tildePath(s->path());
        c.note = withShared(model, s, s->extraLink() ? linkNote(model, s)
                                      : server          ? QCoreApplication::translate("SidebarContent", "On %1: Copy Path gives its address for scp").arg(server->host())
                                                        : fileNote());
    } else {
        c = folderContent(model, s, colour);
        if (const QString shared = SharedText::detail(s, sharedOf(model)); !shared.isEmpty())
            c.note = c.note ? shared + QLatin1Char('\n') + *c.note : shared;
    }
    c.change = model.changes().summary(s);
    return c;
}

}   // namespace

std::optional<HoverTarget> sidebarSubject(const AppModel& model, bool chartHasKeyboard)
{
    const auto& hovered = model.navigator().hovered();
    if (hovered || !chartHasKeyboard)
        return hovered;
    if (FSNode* chosen = chosenInChart(model, model.navigator().focus()))
        return HoverTarget::node(chosen);
    return std::nullopt;
}

std::optional<UnreadableList> unreadableList(const AppModel& model)
{
    const auto& current = model.current();
    if (!current)
        return std::nullopt;
    const UnreadableFolders& folders = current->unreadableFolders();
    const std::int64_t total = folders.total();
    if (total < 1)
        return std::nullopt;
    UnreadableList list;
    list.heading = QCoreApplication::translate("SidebarContent", "%Ln folder(s) couldn’t be read", nullptr, int(total));
    const std::size_t shown = std::min<std::size_t>(UnreadableList::shownRows, folders.listed.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const UnreadableFolder& f = folders.listed[i];
        list.rows.push_back({f.path, Fmt::tildePath(QString::fromUtf8(f.path)), f.why()});
    }
    list.more = total - std::int64_t(shown);
    return list;
}
