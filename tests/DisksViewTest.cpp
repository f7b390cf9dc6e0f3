// The disks screen on real widgets: what each row shows on its right in every state and
// what its menu offers, the buttons' actions, the buttons that wait while a scan runs, the
// extra row of a folder's first scan, dropped folders, the places menu, no full-disk-access
// text, the credit and the icon cache.
#include "FakeServices.h"
#include "HangFs.h"
#include "Model/tree/Format.h"
#include "Model/store/ScanKey.h"
#include "Model/store/ScanStore.h"
#include "TempTree.h"
#include "TestTrees.h"
#include "Views/disks/DiskPanels.h"
#include "Views/disks/DisksView.h"
#include "Views/controls/IconCache.h"
#include "Views/controls/Controls.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Each volume made here has 2 GB in total and 0.5 GB free, with the free figure repeated for the
// field after it. The detail line expected in NamesAndDetailLines, "2 GB · ext4 · internal disk",
// comes from these values, so a change here changes that text too.
VolumeInfo volume(const QString& path, const QString& name)
{
    return {path, name, 2'000'000'000, 500'000'000, 500'000'000, QStringLiteral("ext4"), true, false, true};
}

void settle()
{
    // Layouts are redone and replaced parts deleted by posted events, as the event loop would.
    for (int i = 0; i < 2; ++i) {
        // Two rounds are made because handling one event can post others: a relayout may follow a
        // deletion, and the second round picks that up.
        QCoreApplication::processEvents();
        // Without a running event loop, processEvents does not deliver DeferredDelete events, so
        // objects given to deleteLater would stay among the children and could still be found by
        // the helpers below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Keeps a picture of the screen for scripts/screenshot, which sets ORBISIGHT_SHOTS: states a
// window under Xvfb cannot easily be brought into (a drop hovering, a scan still loading).
void keepShot(QWidget* widget, const char* name)
{
    // With the variable unset the name is empty and nothing is written, so an ordinary test run
    // leaves no pictures behind. Otherwise "disks-drop" becomes disks-drop.png in that folder.
    const QString folder = qEnvironmentVariable("ORBISIGHT_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// The disks screen over a model with the given volumes and saved scans.
struct DisksScreen {
    // `spoil` runs between the saves and the start, as an accident on disk would.
    explicit DisksScreen(std::vector<VolumeInfo> volumes, const QStringList& saved = {}, bool load = true,
                         const std::function<void(const QString& storeFolder)>& spoil = {})
    {
        // Each saved path gets the same small tree: a of 1,000,000 bytes and d/x of 500,000,
        // together the "1.5 MB" that the folder rows are expected to show.
        for (const QString& path : saved) {
            auto tree = makeTree(dir(path.toStdString(), {file("a", 1'000'000), dir("d", {file("x", 500'000)})}));
            std::optional<VolumeInfo> vol;
            // A saved path that equals a listed volume's path is stored with that volume; another
            // path keeps an empty `vol` and is stored as a folder scan. This is how one `saved`
            // list can hold both v1 and f1.
            for (const VolumeInfo& v : volumes)
                if (v.path == path)
                    vol = v;
            world.store.save(ScanResult(tree, path, vol, 0, 0, IconCache::displayName(path)));
        }
        // The writes have to be finished before `spoil` runs, or it could look for a scan file
        // that is not there yet, and before the model reads the saved scans.
        world.store.waitForWrites();
        if (spoil)
            spoil(world.store.folder());
        // The list is moved away only now because the loop above still searches it for each saved
        // path. It has to be in the world before the model and view are built, as no refresh is
        // asked for here.
        world.volumes = std::move(volumes);
        model = world.model();
        view = std::make_unique<DisksView>(*model, world.desktop);
        view->resize(1000, 800);
        view->show();
        if (load)
            finishLoading();
        else
            EXPECT_TRUE(world.scheduler.runNext());   // the index is read; the trees still load
        settle();
    }
    ~DisksScreen()
    {
        // A test may end with its scan still running; it is cancelled while the model and the view
        // that shows it both exist.
        if (model->active())
            model->cancelScan();
        // The view was built on a reference to the model, so it goes first.
        view.reset();
        model.reset();
    }
    void finishLoading()
    {
        // Tasks are run until no saved scan is being restored. The constructor uses this for the
        // start, and a test calls it again after Show, when opening a scan sets off another load.
        EXPECT_TRUE(world.scheduler.runUntil([&] { return !model->savedScans().restoring(); }));
        settle();
    }
    DiskRow* row(const QString& path) const
    {
        // A missing row is recorded as a failure and returned as null, which trailing(), pill()
        // and menuOf() accept. A test that expects no row has to ask view->row() itself, or this
        // check would fail it.
        DiskRow* r = view->row(path);
        EXPECT_TRUE(r) << path.toStdString();
        return r;
    }
    QStringList paths() const
    {
        // The paths come in screen order. They are the folders' own paths and not the keys rows
        // are looked up by, so a folder and an import of it give the same path twice.
        QStringList out;
        for (DiskRow* r : view->rows())
            out << r->path();
        return out;
    }

    // Members are destroyed in reverse order, so the world, whose services and desktop the model
    // and view use, is declared first and outlives them.
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DisksView> view;
};

// The row's right-hand part in order: "capacity", "progress", "loading", a size text, and
// pills and the menu button by their text ("(off)" when disabled).
QStringList trailing(DiskRow* row)
{
    if (!row)
        return {QStringLiteral("no row")};
    QStringList out;
    QLayout* layout = row->trailing()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        // Layout items without a widget, such as stretches, are passed over, and so are hidden
        // parts. isVisibleTo(row) asks about visibility within the row, so the answer does not
        // depend on the window itself being shown.
        if (!w || !w->isVisibleTo(row))
            continue;
        // The suffix is added for pills and the menu button alone; a disabled label or panel reads
        // the same as an enabled one.
        const QString off = w->isEnabled() ? QString() : QStringLiteral(" (off)");
        // The type of the widget picks the word. A visible widget of no known type is listed as
        // "?", so an unexpected part makes the comparison fail instead of going unnoticed.
        if (qobject_cast<CapacityView*>(w))
            out << QStringLiteral("capacity");
        else if (qobject_cast<ScanProgressView*>(w))
            out << QStringLiteral("progress");
        else if (qobject_cast<LoadingSaved*>(w))
            out << QStringLiteral("loading");
        else if (auto* pill = qobject_cast<PillButton*>(w))
            out << pill->text() + off;
        else if (qobject_cast<ChevronMenuButton*>(w))
            out << QStringLiteral("menu") + off;
        else if (auto* label = qobject_cast<QLabel*>(w))
            out << label->text();
        else
            out << QStringLiteral("?");
    }
    return out;
}

// Opens the menu with a click on its button and lists its items ("-" for a divider).
QStringList menuItems(ChevronMenuButton* button, QMenu** open = nullptr)
{
    if (!button)
        return {QStringLiteral("no menu")};
    QTest::mouseClick(button, Qt::LeftButton);
    // The menu is read right after the click, so opening it must not block. A button that opens
    // nothing gives the text "did not open", which shows up in the failed comparison.
    QMenu* menu = button->openMenu();
    if (!menu)
        return {QStringLiteral("did not open")};
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)")));
    // With `open` given, the menu is left open and the caller has to close it, since its actions
    // are about to be triggered. Without it the menu is closed here, so that the popup does not
    // linger into the next click.
    if (open)
        *open = menu;
    else
        menu->close();
    return out;
}

// The function returns void because ASSERT_TRUE leaves it with a plain return. A text that is not
// in the menu triggers nothing and reports nothing, so the caller has to check the effect of the
// item.
void triggerMenuItem(ChevronMenuButton* button, const QString& text)
{
    QMenu* menu = nullptr;
    menuItems(button, &menu);
    ASSERT_TRUE(menu);
    for (QAction* a : menu->actions())
        if (a->text() == text) {
            // The loop ends after the first match: the action may change the rows, and the
            // remaining items are of no interest then.
            a->trigger();
            break;
        }
    menu->close();
    settle();
}

// A null row gives null without a second failure, as DisksScreen::row() has already reported it. A
// row that lacks the pill is reported here, which matters for callers that expect the pill to be
// off.
PillButton* pill(DiskRow* row, const QString& text)
{
    if (!row)
        return nullptr;
    for (PillButton* p : row->trailing()->findChildren<PillButton*>())
        if (p->text() == text)
            return p;
    ADD_FAILURE() << "no pill " << text.toStdString();
    return nullptr;
}

ChevronMenuButton* menuOf(DiskRow* row) { return row ? row->menuButton() : nullptr; }

// Null counts as off, so EXPECT_FALSE(isOn(pill(...))) would accept a missing pill by itself; the
// failure recorded in pill() is what catches that case.
bool isOn(QWidget* w) { return w && w->isEnabled(); }

void click(QWidget* w)
{
    if (!w) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton);
    // Settling may delete the very widget that was clicked, when its row replaced its right-hand
    // part. The tests therefore look a pill up again for each click and do not keep the pointer.
    settle();
}

// These paths mostly serve as names for rows and saved scans. Tests that depend on what is on
// disk, such as those for drops, make temporary folders.
const QString v1 = QStringLiteral("/vol/one"), v2 = QStringLiteral("/vol/two"), v3 = QStringLiteral("/vol/three");
const QString f1 = QStringLiteral("/data/alpha"), f2 = QStringLiteral("/data/beta");
// The two full menus differ in the last item: Discard Results leaves the volume's row in place
// with a Scan pill, while Remove from List takes the folder's row away.
const QStringList fullMenuVolume{QStringLiteral("Rescan"), QStringLiteral("Scan as Administrator…"), QStringLiteral("Reveal in File Manager"),
                                 QStringLiteral("-"), QStringLiteral("Discard Results")};
const QStringList fullMenuFolder{QStringLiteral("Rescan"), QStringLiteral("Scan as Administrator…"), QStringLiteral("Reveal in File Manager"),
                                 QStringLiteral("-"), QStringLiteral("Remove from List")};
// A volume without a result has nothing to rescan or discard; its Scan pill stands beside the menu
// instead.
const QStringList shortMenu{QStringLiteral("Scan as Administrator…"), QStringLiteral("Reveal in File Manager")};

// A full menu while another walk runs: Rescan is shown but off.
// Every entry that would start a walk is off while one runs.
QStringList whileScanning(QStringList menu)
{
    // Items are matched by their whole text. The short menu thus becomes "Scan as Administrator…
    // (off)" followed by an unchanged "Reveal in File Manager".
    for (QString& item : menu)
        if (item == QLatin1String("Rescan") || item == QStringLiteral("Scan as Administrator…"))
            item += QStringLiteral(" (off)");
    return menu;
}

} // namespace

TEST(DisksViewTest, EachRowStateShowsItsRightHandPartAndMenu)
{
    // One row's expectation: `parts` is compared with trailing() and `menu` with menuItems(), both
    // in order.
    struct RowCase {
        QString path;
        QStringList parts;
        QStringList menu;   // empty: no menu button
    };
    struct Case {
        const char* name;
        bool opening;   // the saved scans of v1 and f1 opened, their trees still loading
        // The path to start a scan of, or nothing. It may have a saved result, as f1 does, and
        // then the scan is a rescan in the same row.
        std::optional<QString> scanning;
        std::vector<RowCase> rows;
    };
    const QString size = QStringLiteral("1.5 MB");
    const Case cases[] = {
        {"listed", false, std::nullopt,
         {{v1, {"capacity", "Show", "menu"}, fullMenuVolume},
          {v2, {"capacity", "Scan", "menu"}, shortMenu},
          {f1, {size, "Show", "menu"}, fullMenuFolder}}},
        {"still loading", true, std::nullopt,
         {{v1, {"capacity", "loading"}, {}}, {v2, {"capacity", "Scan", "menu"}, shortMenu}, {f1, {"loading"}, {}}}},
        {"scanning a volume", false, v2,
         {{v1, {"capacity", "Show", "menu"}, whileScanning(fullMenuVolume)},   // one walk at a time
          {v2, {"progress", "Cancel"}, {}},
          {v3, {"capacity", "Scan (off)", "menu"}, whileScanning(shortMenu)},
          {f1, {size, "Show", "menu"}, whileScanning(fullMenuFolder)}}},
        {"rescanning a folder", false, f1,
         {{v2, {"capacity", "Scan (off)", "menu"}, whileScanning(shortMenu)}, {f1, {"progress", "Cancel"}, {}}}},
    };
    // Each case gets a screen of its own, so a scan started in one cannot disable buttons in the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisksScreen s({volume(v1, "One"), volume(v2, "Two"), volume(v3, "Three")}, {v1, f1});
        if (c.scanning) {
            s.model->startScan(*c.scanning);
            settle();
        }
        if (c.opening) {
            // Both scans are opened without running the scheduler afterwards, so their trees have
            // not arrived when the rows are read and both still show "loading".
            s.model->show(v1);
            s.model->show(f1);
            settle();
            keepShot(s.view.get(), "disks-loading");
        }
        // Scanning a listed path never adds a row.
        EXPECT_EQ(s.paths(), (QStringList{v1, v2, v3, f1}));
        for (const RowCase& r : c.rows) {
            SCOPED_TRACE(r.path.toStdString());
            DiskRow* row = s.row(r.path);
            ASSERT_TRUE(row);
            EXPECT_EQ(trailing(row), r.parts);
            // An empty list stands for no menu button at all, which is checked on the row itself,
            // since menuItems() would answer "no menu" for it.
            if (r.menu.isEmpty()) {
                EXPECT_EQ(row->menuButton(), nullptr);
            } else {
                EXPECT_EQ(menuItems(row->menuButton()), r.menu);
            }
        }
    }
}

TEST(DisksViewTest, NamesAndDetailLines)
{
    // The folder lies under the home directory because that is the part of a path shortened to
    // "~". The volume's row shows its given name, the folder's row the last part of its path.
    DisksScreen s({volume(v1, "One")}, {v1, QDir::homePath() + QStringLiteral("/Projects/x")});
    DiskRow* vol = s.row(v1);
    EXPECT_EQ(vol->name(), QStringLiteral("One"));
    EXPECT_EQ(vol->detail(), QStringLiteral("2 GB \u00B7 ext4 \u00B7 internal disk \u00B7 scanned just now"));
    DiskRow* folder = s.row(QDir::homePath() + QStringLiteral("/Projects/x"));
    EXPECT_EQ(folder->name(), QStringLiteral("x"));
    EXPECT_EQ(folder->detail(), QStringLiteral("~/Projects/x \u00B7 scanned just now"));
}

// A saved scan whose file is gone is listed from the index until it is opened; then its row
// says why and offers to remove it.
TEST(DisksViewTest, AnUnreadableScanSaysWhyAndCanBeRemoved)
{
    // The inner function runs later, inside the DisksScreen constructor, so it keeps its own copy
    // of the path. It deletes the scan's file but leaves the index, from which the row is still
    // listed.
    const auto lose = [](const QString& path) {
        return [path](const QString& storeFolder) { QFile::remove(storeFolder + "/" + ScanStore::fileName(path)); };
    };
    DisksScreen s({volume(v1, "One")}, {f1}, true, lose(f1));
    DiskRow* row = s.row(f1);
    ASSERT_TRUE(row);
    // The size and the Show pill come from the index; the loss is noticed only when the tree is
    // wanted.
    EXPECT_EQ(trailing(row), (QStringList{"1.5 MB", "Show", "menu"}));
    click(pill(row, QStringLiteral("Show")));
    settle();
    EXPECT_EQ(trailing(row), QStringList{"loading"});
    s.finishLoading();
    // The failed load leaves no current scan. The same DiskRow then drops its size, Show and menu
    // in favour of Remove and Scan.
    EXPECT_FALSE(s.model->current());
    EXPECT_EQ(row->detail(), Fmt::tildePath(f1) + QStringLiteral(" \u00B7 could not be read: its file is missing"));
    EXPECT_EQ(trailing(row), (QStringList{"Remove", "Scan"}));
    keepShot(s.view.get(), "disks-unreadable");
    click(pill(row, QStringLiteral("Remove")));
    settle();
    EXPECT_EQ(s.paths(), QStringList{v1});
}

// One screen goes through the whole sequence, and each step builds on the last: f2 is removed
// before the paths are compared, and v1 loses its result before v2 is scanned. Steps cannot be
// reordered without adjusting the expectations.
TEST(DisksViewTest, ButtonsAndMenuItemsCallTheModel)
{
    DisksScreen s({volume(v1, "One"), volume(v2, "Two")}, {v1, f1, f2});

    click(pill(s.row(f1), QStringLiteral("Show")));
    // Show loads the saved tree through the scheduler, so the scan becomes current, and the map
    // appears, only after tasks have run.
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return s.model->current() != nullptr; }));
    EXPECT_EQ(s.model->current()->path(), f1);
    EXPECT_EQ(s.model->screen(), Screen::map);
    s.model->showDisks();
    settle();

    triggerMenuItem(menuOf(s.row(v2)), QStringLiteral("Reveal in File Manager"));
    triggerMenuItem(menuOf(s.row(f2)), QStringLiteral("Reveal in File Manager"));
    // The fake desktop records what it was asked to reveal, in order. v2 has no scan and f2 has
    // one, so both the short and the full menu are covered.
    EXPECT_EQ(s.world.desktop.revealed, (std::vector<std::string>{v2.toStdString(), f2.toStdString()}));

    triggerMenuItem(menuOf(s.row(f2)), QStringLiteral("Remove from List"));
    EXPECT_FALSE(s.model->folderScans().contains(f2));
    EXPECT_EQ(s.paths(), (QStringList{v1, v2, f1}));

    triggerMenuItem(menuOf(s.row(v1)), QStringLiteral("Discard Results"));
    EXPECT_EQ(s.model->scans().count(v1), 0u);
    EXPECT_EQ(trailing(s.row(v1)), (QStringList{"capacity", "Scan", "menu"}));

    click(pill(s.row(v2), QStringLiteral("Scan")));
    settle();
    ASSERT_TRUE(s.model->active());
    EXPECT_EQ(s.model->active()->path, v2);
    // A scan started from a volume's row carries the volume along, from which the progress bar
    // takes the used space. The folder rescan at the end of this test carries none.
    ASSERT_TRUE(s.model->active()->volume);
    EXPECT_EQ(s.model->active()->volume->name, QStringLiteral("Two"));

    // A rescan while another scan runs is ignored by the model.
    triggerMenuItem(menuOf(s.row(f1)), QStringLiteral("Rescan"));
    EXPECT_EQ(s.model->active()->path, v2);

    click(pill(s.row(v2), QStringLiteral("Cancel")));
    settle();
    EXPECT_FALSE(s.model->active());
    EXPECT_EQ(trailing(s.row(v2)), (QStringList{"capacity", "Scan", "menu"}));

    triggerMenuItem(menuOf(s.row(f1)), QStringLiteral("Rescan"));
    ASSERT_TRUE(s.model->active());
    EXPECT_EQ(s.model->active()->path, f1);
    EXPECT_FALSE(s.model->active()->volume);
}

// Its path as text reads "caf\uFFFD": the row reveals the folder by the bytes its tree holds.
TEST(DisksViewTest, AFolderNamedInBytesThatAreNotUtf8IsRevealedByThem)
{
    // The byte E9 at the end of the name is not valid UTF-8. Turned into text it becomes U+FFFD,
    // and that text no longer leads back to the folder.
    TempTree t;
    t.folder("caf\xe9");
    DisksScreen s({});
    // The scan is started with the raw bytes, as a QString could not carry them. The row is then
    // looked up by the text path, while the reveal has to produce the original bytes again.
    s.model->startNativeScan(t.at("caf\xe9"));
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return s.model->current() != nullptr; }));
    s.model->showDisks();
    settle();
    triggerMenuItem(menuOf(s.row(s.model->current()->path())), QStringLiteral("Reveal in File Manager"));
    EXPECT_EQ(s.world.desktop.revealed, std::vector<std::string>{t.at("caf\xe9")});
}

TEST(DisksViewTest, ScanButtonsWaitWhileAScanRuns)
{
    DisksScreen s({volume(v1, "One"), volume(v2, "Two")});
    ScanFolderButton* folderButton = s.view->scanFolderButton();
    EXPECT_TRUE(folderButton->pill()->isEnabled());
    EXPECT_TRUE(folderButton->menuButton()->isEnabled());

    // A folder that has no row of its own is scanned, so both volumes keep their Scan pills and
    // can be seen to be disabled.
    s.model->startScan(QStringLiteral("/usr"));
    settle();
    EXPECT_FALSE(isOn(pill(s.row(v1), QStringLiteral("Scan"))));
    EXPECT_FALSE(isOn(pill(s.row(v2), QStringLiteral("Scan"))));
    EXPECT_FALSE(folderButton->pill()->isEnabled());
    EXPECT_FALSE(folderButton->menuButton()->isEnabled());
    // Progress updates leave them disabled.
    s.world.scheduler.advance(0.25);
    EXPECT_FALSE(isOn(pill(s.row(v1), QStringLiteral("Scan"))));
    // A click on the disabled button does nothing.
    click(pill(s.row(v1), QStringLiteral("Scan")));
    // The active path shows that the click neither replaced the running scan nor queued another
    // one in its place.
    EXPECT_EQ(s.model->active()->path, QStringLiteral("/usr"));

    s.model->cancelScan();
    settle();
    EXPECT_TRUE(isOn(pill(s.row(v1), QStringLiteral("Scan"))));
    EXPECT_TRUE(folderButton->pill()->isEnabled());
    EXPECT_TRUE(folderButton->menuButton()->isEnabled());
}

TEST(DisksViewTest, FirstScanOfAFolderGetsAnExtraRowUntilItIsListed)
{
    QTemporaryDir folder;
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(folder.filePath(QStringLiteral("a"))).open(QIODevice::WriteOnly);
    DisksScreen s({volume(v1, "One")}, {f1});
    s.model->startScan(folder.path());
    settle();
    EXPECT_EQ(s.paths(), (QStringList{v1, f1, folder.path()}));
    // The extra row comes last, behind the listed folder f1, and is a FolderRow with a divider
    // like the other folders.
    DiskRow* extra = s.view->rows().back();
    ASSERT_TRUE(qobject_cast<FolderRow*>(extra));
    EXPECT_TRUE(extra->dividerAbove());
    EXPECT_EQ(trailing(extra), (QStringList{"progress", "Cancel"}));

    // Finished, the folder moves to the front of the folders with its result.
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return !s.model->active(); }));
    s.model->showDisks();
    settle();
    EXPECT_EQ(s.paths(), (QStringList{v1, folder.path(), f1}));
    // mid(1) leaves out the size text, which depends on the real folder and not on the fixed 1.5
    // MB tree.
    EXPECT_EQ(trailing(s.row(folder.path())).mid(1), (QStringList{"Show", "menu"}));
}

TEST(DisksViewTest, AVolumeScanKeepsARowWhenItsVolumeLeavesTheList)
{
    DisksScreen s({volume(v1, "One"), volume(v2, "Two")});
    s.model->startScan(v2);
    // v2 is the last entry, so this takes away the volume being scanned. The refresh that follows
    // makes the model see the shorter list.
    s.world.volumes.pop_back();
    s.model->refreshVolumes();
    settle();
    // Without a row the running scan could not be seen or cancelled.
    EXPECT_EQ(s.paths(), (QStringList{v1, v2}));
    DiskRow* orphan = s.row(v2);
    // The volume's row is replaced by a FolderRow that exists only for the running scan, and
    // cancelling makes it disappear. Its path still finds it, as the key has not changed.
    ASSERT_TRUE(qobject_cast<FolderRow*>(orphan));
    click(pill(orphan, QStringLiteral("Cancel")));
    settle();
    EXPECT_FALSE(s.model->active());
    EXPECT_EQ(s.paths(), (QStringList{v1}));
}

TEST(DisksViewTest, DividersPrecedeEveryRowButAFirstVolumeRow)
{
    // A divider depends on the kind of row as well as on its place: with one volume first the list
    // begins with false, with folders alone it begins with true.
    struct Case {
        std::vector<VolumeInfo> volumes;
        QStringList folders;
        std::vector<bool> dividers;
    } cases[] = {
        {{volume(v1, "One"), volume(v2, "Two")}, {f1}, {false, true, true}},
        {{}, {f1, f2}, {true, true}},   // no volumes: the first folder row still has one
        {{volume(v1, "One")}, {}, {false}},
    };
    for (const Case& c : cases) {
        DisksScreen s(c.volumes, c.folders);
        std::vector<bool> dividers;
        for (DiskRow* r : s.view->rows())
            dividers.push_back(r->dividerAbove());
        EXPECT_EQ(dividers, c.dividers);
    }
}

namespace {

// Sends a drop of the URLs to the screen; whether it was accepted.
bool drop(DisksScreen& s, const QList<QUrl>& urls)
{
    // The events keep only a pointer to the data, so it has to live until both have been sent.
    // sendEvent delivers at once, which makes a local variable enough.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(200, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.view.get(), &enter);
    // A drag that carries URLs is welcomed whatever they point to, a web link included. What they
    // are is judged at the drop, whose acceptance is the return value.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(s.view->dropHover());
    QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.view.get(), &event);
    EXPECT_FALSE(s.view->dropHover());
    return event.isAccepted();
}

} // namespace

TEST(DisksViewTest, DropsScanTheFirstItemWhenItIsAFolder)
{
    QTemporaryDir tmp;
    // The temporary folder may itself be reached through a link. Scan roots are real paths, so the
    // expected ones have to be resolved too or the comparison would fail on such a system.
    const QString real = QDir(tmp.path()).canonicalPath();
    const QString a = real + QStringLiteral("/a"), b = real + QStringLiteral("/b"),
                  file = real + QStringLiteral("/f.txt"), link = real + QStringLiteral("/link");
    QDir().mkpath(a);
    QDir().mkpath(b);
    QFile(file).open(QIODevice::WriteOnly);
    // QFile::link takes the target first: `link` points to b, and dropping it is expected to scan
    // b.
    QFile::link(b, link);
    struct Case {
        const char* name;
        QList<QUrl> urls;
        // Accepted does not mean scanned: a plain file or a missing path is taken and then turned
        // down by the check, while a web link is refused at the drop. Only the first URL counts,
        // so a file before a folder starts nothing.
        bool accepted;
        std::optional<QString> scanned;
    } cases[] = {
        {"two folders", {QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}, true, a},
        {"a file", {QUrl::fromLocalFile(file)}, true, std::nullopt},
        {"a file before a folder", {QUrl::fromLocalFile(file), QUrl::fromLocalFile(a)}, true, std::nullopt},
        {"a missing path", {QUrl::fromLocalFile(tmp.filePath(QStringLiteral("gone")))}, true, std::nullopt},
        {"a web link", {QUrl(QStringLiteral("https://example.org/x"))}, false, std::nullopt},
        {"a folder with a trailing slash", {QUrl::fromLocalFile(b + QLatin1Char('/'))}, true, b},
        // Scan roots are real paths.
        {"a link to a folder", {QUrl::fromLocalFile(link)}, true, b},
        {"a path through ..", {QUrl::fromLocalFile(a + QStringLiteral("/../b/."))}, true, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisksScreen s({volume(v1, "One")});
        // The scan of an empty folder may be over by the time the drop's check has settled.
        std::optional<QString> started;
        // The connection is made before the drop and keeps the first path alone, so a scan that
        // has already ended is still known and later changes cannot overwrite it.
        QObject::connect(s.model.get(), &AppModel::activeChanged, [&] {
            if (s.model->active() && !started)
                started = s.model->active()->path;
        });
        EXPECT_EQ(drop(s, c.urls), c.accepted);
        // The check of a dropped path ends through the scheduler, and a started scan is expected
        // by the time none is left. Looking earlier would let the cases that expect nothing pass
        // too soon.
        ASSERT_TRUE(s.world.scheduler.runUntil([&] { return s.view->dropsInCheck() == 0; }));
        EXPECT_EQ(started, c.scanned);
    }
}

// A dropped export is opened as a scan, and its row says where it came from.
TEST(DisksViewTest, ADroppedExportOpensAndItsRowSaysWhereItCameFrom)
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("host-export.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In the ncdu export format a folder is an array whose first element describes the folder
    // itself, so "/srv/host" is the root and "big" a file in it.
    f.write(R"([1,2,{"progname":"ncdu","progver":"1.19"},[{"name":"/srv/host","dsize":4096},{"name":"big","dsize":2000000}]])");
    // The file is closed before the drop so that its buffered text is on disk when the import
    // reads it.
    f.close();
    DisksScreen s({volume(v1, "One")});
    EXPECT_TRUE(drop(s, {QUrl::fromLocalFile(file)}));
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return s.model->current() != nullptr; }));
    settle();
    EXPECT_FALSE(s.model->active());
    // An import is filed under a key made from its path and the import flag, so looking up the
    // plain path would not find this row.
    DiskRow* row = s.row(ScanKey::of(QStringLiteral("/srv/host"), true));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->detail(), QStringLiteral("/srv/host \u00B7 scanned just now \u00B7 imported from host-export.json"));
}

// An import of a folder here has a row of its own; scanning the folder from that row makes
// an ordinary scan in a row of its own, and the import's row stays as it was.
TEST(DisksViewTest, AnImportsRowScansItsFolderIntoARowOfItsOwn)
{
    TempTree t;
    t.file("big.bin", 300000);
    const QString root = QString::fromStdString(t.root()), imported = ScanKey::of(root, true);
    // The export gives big.bin 2,000,000 bytes while the real file has 300,000. The two results
    // therefore differ, and a scan that overwrote the import would show in its size.
    t.write("export.json", R"([1,2,{"progname":"ncdu","progver":"1.19","timestamp":1700000000},[{"name":")" + t.root()
                               + R"(","dsize":4096},{"name":"big.bin","dsize":2000000}]])");
    DisksScreen s({volume(v1, "One")});
    EXPECT_TRUE(drop(s, {QUrl::fromLocalFile(QString::fromStdString(t.at("export.json")))}));
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return s.model->current() != nullptr; }));
    s.model->showDisks();
    settle();
    ASSERT_TRUE(s.row(imported));
    // view->row() is asked directly because no row is the right answer here; the helper would
    // report a failure.
    EXPECT_FALSE(s.view->row(root));
    QMenu* menu = nullptr;
    const QStringList items = menuItems(menuOf(s.row(imported)), &menu);
    ASSERT_EQ(items.value(0), QStringLiteral("Scan This Folder"));
    menu->actions().value(0)->trigger();
    menu->close();
    // Waiting for the scan to end is not enough: its result must also be filed under the plain
    // path, which is what gives the folder a row of its own.
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return !s.model->active() && s.model->scans().count(root); }));
    s.model->showDisks();
    settle();
    // Both rows report the same path and differ in their key, so the checks below address them as
    // `root` and `imported`.
    EXPECT_EQ(s.paths(), (QStringList{v1, root, root}));
    EXPECT_EQ(s.row(root)->detail(), Fmt::tildePath(root) + QStringLiteral(" \u00B7 scanned just now"));
    EXPECT_TRUE(s.row(imported)->detail().endsWith(QStringLiteral(" \u00B7 imported from export.json")));
    // The import still counts 4,096 bytes for the folder and 2,000,000 for the file, 2,004,096 in
    // all, so the real scan left it alone.
    EXPECT_EQ(s.model->summaryOf(imported)->size, 4096 + 2000000);
}

// A folder on a mount that never answers: the drop returns at once, and when the check
// runs out of time nothing is scanned.
TEST(DisksViewTest, ADropThatDoesNotAnswerInTimeStartsNothing)
{
    // Where the hanging file system cannot be set up, the test is skipped with the reason rather
    // than failed.
    if (const auto why = HangFs::unavailable())
        GTEST_SKIP() << *why;
    DisksScreen s({volume(v1, "One")});
    HangFs share(HangFs::Mode::hang);   // goes first: that frees the check stuck on it
    ASSERT_TRUE(share.mounted());
    EXPECT_TRUE(drop(s, {QUrl::fromLocalFile(share.path())}));
    // Once a call has reached the share, the check is known to be stuck there. Advancing the clock
    // before that would not show that a waiting check is given up.
    ASSERT_TRUE(share.waitForCalls(1));
    EXPECT_EQ(s.view->dropsInCheck(), 1);
    EXPECT_FALSE(s.model->active());
    // The scheduler's clock is moved just past the limit, so the timeout is reached without a real
    // wait. The count drops to 0 although the share has still not answered.
    s.world.scheduler.advance(DisksView::dropCheckSeconds + 0.01);
    EXPECT_EQ(s.view->dropsInCheck(), 0);
    EXPECT_FALSE(s.model->active());
}

TEST(DisksViewTest, OnlyFileDragsLightTheBorder)
{
    DisksScreen s({volume(v1, "One")});
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent plain(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.view.get(), &plain);
    EXPECT_FALSE(plain.isAccepted());
    EXPECT_FALSE(s.view->dropHover());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.view.get(), &enter);
    EXPECT_TRUE(s.view->dropHover());
    settle();
    keepShot(s.view.get(), "disks-drop");
    // A drag that leaves without a drop sends no drop event, so this is the other way the
    // highlight has to end.
    QDragLeaveEvent leave;
    QApplication::sendEvent(s.view.get(), &leave);
    EXPECT_FALSE(s.view->dropHover());
}

TEST(DisksViewTest, PlacesMenuListsTheUserFoldersThatExist)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The places are found through the home folder and the user-dirs file in the configuration
    // folder. Both are pointed at the temporary folder so that the menu does not depend on who
    // runs the test.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QDir(home.path()).mkpath(QStringLiteral("Music"));
    {
        // The block ends the screen's life before the environment is put back, so the model and
        // view see the temporary home throughout.
        DisksScreen s({volume(v1, "One")});
        ChevronMenuButton* places = s.view->scanFolderButton()->menuButton();
        // Just Documents and Music were created, so the other user folders are missing from the
        // list. Home comes first, and the entries after the divider are always offered.
        EXPECT_EQ(menuItems(places), (QStringList{"Home", "Documents", "Music", "-", QStringLiteral("Choose\u2026"), QStringLiteral("Scan as Administrator\u2026")}));
        triggerMenuItem(places, QStringLiteral("Music"));
        ASSERT_TRUE(s.model->active());
        EXPECT_EQ(s.model->active()->path, home.filePath(QStringLiteral("Music")));
        // Only one walk runs at a time and the places menu is off meanwhile, so each scan is
        // cancelled before the next entry is tried.
        s.model->cancelScan();
        settle();

        // This is the answer the fake desktop gives when asked for a folder, so no dialog opens.
        // The pill further down asks the same question as the Choose entry.
        s.world.desktop.chosen = home.filePath(QStringLiteral("Documents"));
        triggerMenuItem(places, QStringLiteral("Choose\u2026"));
        ASSERT_TRUE(s.model->active());
        EXPECT_EQ(s.model->active()->path, home.filePath(QStringLiteral("Documents")));
        s.model->cancelScan();
        settle();

        s.world.desktop.chosen = home.path();
        QTest::mouseClick(s.view->scanFolderButton()->pill(), Qt::LeftButton);
        ASSERT_TRUE(s.model->active());
        EXPECT_EQ(s.model->active()->path, home.path());
    }
    qputenv("HOME", oldHome);
    // qgetenv returns an empty array for a variable that was not set. It is removed again in that
    // case, as an empty value would be a different state.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(DisksViewTest, RefreshButtonReloadsTheVolumes)
{
    DisksScreen s({volume(v1, "One")});
    // Building the screen may already have loaded the volumes, so the count is compared with this
    // starting value, and one click must add exactly one load.
    const int loads = s.world.volumeLoads;
    s.world.volumes.push_back(volume(v2, "Two"));
    EXPECT_EQ(s.view->refreshButton()->toolTip(), QStringLiteral("Refresh disks"));
    QTest::mouseClick(s.view->refreshButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(s.world.volumeLoads, loads + 1);
    EXPECT_EQ(s.paths(), (QStringList{v1, v2}));
}

// Linux has no full-disk-access gate: nothing a screen reader walks may speak of another
// system's folders or settings, even while the model says access is missing.
TEST(DisksViewTest, NoTextAsksForFullDiskAccess)
{
    FakeWorld world;
    Services services = world.services();
    // The service is replaced before the model is built from it, which is why this test sets up
    // its own world, model and view instead of a DisksScreen.
    services.hasFullDiskAccess = [] { return false; };
    AppModel model(services, {QStringLiteral("orbisight")});
    DisksView view(model, world.desktop);
    view.show();
    QStringList texts;
    for (QWidget* w : view.findChildren<QWidget*>()) {
        // Tooltips and accessible texts are gathered along with visible ones, since a screen
        // reader speaks them as well. Labels and buttons add their own text below.
        texts << w->toolTip() << w->accessibleName() << w->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
    }
    for (const QString& t : texts)
        for (const char* word : {"Full Disk Access", "macOS", "Open Settings", "Mail, Messages"})
            EXPECT_FALSE(t.contains(QLatin1String(word))) << t.toStdString();
}

TEST(DisksViewTest, ShowAndForgetWaitWhileADeletionRuns)
{
    DisksScreen s({volume(v1, "One")}, {v1, f1, f2});
    s.model->show(f1);
    ASSERT_TRUE(s.world.scheduler.runUntil([&] { return s.model->current() != nullptr; }));
    const auto result = s.model->current();
    // An item of f1's tree is collected and its deletion requested, which ties the deletion to the
    // scan on screen. f1 has to be current first, as its tree is loaded only when shown.
    s.model->collector().collect(result->root()->children()[0]);
    s.model->collector().requestDelete();
    ASSERT_FALSE(s.model->collector().deletion().isIdle());
    settle();
    // Another scan may not replace the tree being deleted from; the one on screen may show.
    EXPECT_EQ(trailing(s.row(f2)).mid(1), (QStringList{"Show (off)", "menu"}));
    EXPECT_EQ(trailing(s.row(v1)), (QStringList{"capacity", "Show (off)", "menu"}));
    EXPECT_EQ(trailing(s.row(f1)).mid(1), (QStringList{"Show", "menu"}));
    // The list entry of the scan being deleted from has to stay, while f2 may still be forgotten:
    // it can be removed but not shown.
    EXPECT_EQ(menuItems(menuOf(s.row(f1))).last(), QStringLiteral("Remove from List (off)"));
    EXPECT_EQ(menuItems(menuOf(s.row(f2))).last(), QStringLiteral("Remove from List"));

    s.model->collector().stopDelete();
    settle();
    EXPECT_EQ(trailing(s.row(f2)).mid(1), (QStringList{"Show", "menu"}));
    EXPECT_EQ(menuItems(menuOf(s.row(f1))).last(), QStringLiteral("Remove from List"));
}

TEST(MakerCreditTest, LinksToTheMakersPage)
{
    MakerCredit credit;
    credit.resize(credit.sizeHint());
    credit.show();
    EXPECT_EQ(MakerCredit::page(), QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/orbisight/README.md")));
    EXPECT_FALSE(credit.toolTip().isEmpty());
    const QColor resting = credit.nameColor();
    // Enter and leave are sent by hand, so the result does not depend on where the mouse pointer
    // is. The colour must differ while hovered and return to the resting one.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&credit, &enter);
    EXPECT_NE(credit.nameColor(), resting);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&credit, &leave);
    EXPECT_EQ(credit.nameColor(), resting);

    // The click is checked through the signal and the URL it carries, so the test opens no page.
    QSignalSpy activated(&credit, &MakerCredit::activated);
    QTest::mouseClick(&credit, Qt::LeftButton);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toUrl(), MakerCredit::page());
}

// A help page that is not on disk is said in a notice, not left as a click that does nothing.
TEST(MakerCreditTest, AMissingHelpPageIsSaid)
{
    FakeWorld world;
    auto model = world.model();
    QTemporaryDir folder;
    // The folder exists but the file is never created in it, so the path is certain to be missing.
    // The notice must name that path in full.
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("README.md")));
    openHelp(*model, missing);
    ASSERT_TRUE(model->toast());
    EXPECT_TRUE(model->toast()->contains(QStringLiteral("help page is not installed"))) << model->toast()->toStdString();
    EXPECT_TRUE(model->toast()->contains(missing.toLocalFile()));
}

TEST(IconCacheTest, NamesPerPathAndIconsPerKind)
{
    // The root keeps its slash as a name, a trailing slash is ignored so "/home/a/My Files/" gives
    // "My Files", and letters beyond ASCII come through unchanged.
    const std::pair<QString, QString> names[] = {
        {"/", "/"}, {"/home/a/Documents", "Documents"}, {"/home/a/My Files/", "My Files"}, {"/data/é", "é"}};
    for (const auto& [path, name] : names)
        EXPECT_EQ(IconCache::displayName(path), name) << path.toStdString();

    for (const IconCache::IconKind kind : {IconCache::IconKind::drive, IconCache::IconKind::folder}) {
        const QIcon icon = IconCache::icon(kind);
        EXPECT_FALSE(icon.isNull());
        // An icon can be non-null and still have nothing to draw, so a pixmap is requested as
        // well.
        EXPECT_FALSE(icon.pixmap(42, 42).isNull());
        // Looked up once: the same icon comes back.
        EXPECT_EQ(IconCache::icon(kind).cacheKey(), icon.cacheKey());
    }
    // Different keys show that the cache keeps one icon per kind; returning the first one for both
    // would still pass the checks in the loop.
    EXPECT_NE(IconCache::icon(IconCache::IconKind::drive).cacheKey(),
              IconCache::icon(IconCache::IconKind::folder).cacheKey());
}
