// What the sidebar lists about the focus, a hovered item or a smaller-objects arc: rows,
// titles, subtitles, sizes, colours, notes and the unreadable folders, over small trees.
#include "FakeServices.h"
#include "ShownScan.h"
#include "Model/tree/Format.h"
#include "Model/session/SidebarContent.h"
#include "TestTrees.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Style = SidebarItem::Style;

// Expected texts hold characters such as “…”, “·” and “’”, so the literals are decoded as UTF-8
// before they are compared.
QString q(const char* s) { return QString::fromUtf8(s); }

// A childless node of kind hidden. The tree knows it as "hidden space", the name that node() must
// be given, while the sidebar shows it as "hidden space…" with an ellipsis.
Shape hiddenSpace(std::int64_t size) { return {"hidden space", size, FSNode::Kind::hidden, {}}; }

// n files named <prefix>0, <prefix>1, … of `size` bytes each, the later ones smaller by `step`.
std::vector<Shape> files(const std::string& prefix, int n, std::int64_t size, std::int64_t step = 0)
{
    // File i gets size - i * step, so files("f", 50, 2000, 10) runs from f0 with 2000 bytes to f49
    // with 1510. A caller keeps (n - 1) * step below size, or the last sizes fall to zero or less.
    std::vector<Shape> out;
    for (int i = 0; i < n; ++i)
        out.push_back(file(prefix + std::to_string(i), size - i * step));
    return out;
}

// Asks for the sidebar's content straight from the model, with no widget. A test has to open a
// scan first, since the model is null until then. Content is worked out anew at each call, so a
// test can change the focus, a node's flags or the type lens and simply ask again.
class SidebarContentTest : public ShownScan {
protected:
    SidebarContent contentFor(const std::optional<HoverTarget>& hovered)
    {
        // Without a hover target the content describes the focus, read at the time of the call, so
        // after a navigate() the same call describes the new folder.
        return sidebarContent(*model, model->navigator().focus(), hovered);
    }
    // Names come in row order, so comparing the whole vector checks the sorting as well as which
    // rows are there.
    static std::vector<QString> rowNames(const SidebarContent& c)
    {
        std::vector<QString> out;
        for (const auto& r : c.rows)
            out.push_back(r.name);
        return out;
    }

};

} // namespace

// A child keeps its own row from a five-hundredth of the folder's size upwards, and from one byte
// upwards if that fraction rounds down to nothing. What falls below is added to the folder's tiny
// items and becomes one last row.
TEST_F(SidebarContentTest, ChildrenBelowAFiveHundredthGoIntoTheAggregate)
{
    // In "million" the sizes add up to 990,001 + 2,000 + 1,999 + 6,000 = 1,000,000, so "edge" sits
    // exactly on the threshold and stays, while "under" misses it by one byte. The aggregate is
    // then 1,999 + 6,000 = 7,999. In "tiny" the total is 499, below 500, so the one-byte file
    // stays and only the empty one goes.
    const struct {
        const char* label;
        Shape tree;
        std::vector<QString> rows;
        std::int64_t aggregate;   // 0: no aggregate row
    } cases[] = {
        // 1,000,000 bytes: the threshold is 2,000.
        {"million", dir("/t", {file("big", 990'001), file("edge", 2000), file("under", 1999)}, 0, 6000, 4),
         {q("big"), q("edge"), q("smaller objects…")}, 1999 + 6000},
        // Under 500 bytes every child of at least one byte has a row; nothing remains.
        {"tiny", dir("/t", {file("a", 498), file("b", 1), file("empty", 0)}), {q("a"), q("b")}, 0},
        // Only the small size remains.
        {"small only", dir("/t", {file("a", 400)}, 0, 99, 3), {q("a"), q("smaller objects…")}, 99},
    };
    for (const auto& c : cases) {
        open(c.tree);
        const SidebarContent content = contentFor(std::nullopt);
        EXPECT_EQ(rowNames(content), c.rows) << c.label;
        // Each case expects at least one row, and the aggregate, if there is one, comes after the
        // children, so the last row is the one that tells the cases apart.
        const SidebarItem& last = content.rows.back();
        if (c.aggregate) {
            // Rows of real children have their position from 0 as id, so -1 can't clash with one.
            // The null node is what marks a row that stands for no single item.
            EXPECT_EQ(last.id, -1) << c.label;
            EXPECT_EQ(last.node, nullptr) << c.label;
            EXPECT_EQ(last.size, c.aggregate) << c.label;
            EXPECT_EQ(last.style, Style::smaller) << c.label;
            EXPECT_EQ(last.color, Palette::smaller) << c.label;
        } else {
            EXPECT_NE(last.node, nullptr) << c.label;
        }
    }
}

// The 50 files run from 2000 down to 1510 bytes, all far above a five-hundredth of the total of
// 87,757, so here it is the limit of 36 rows that cuts the list and not the size threshold. With
// the aggregate that makes 37 rows.
TEST_F(SidebarContentTest, AFolderListsItsThirtySixLargestChildren)
{
    open(dir("/t", files("f", 50, 2000, 10), 0, 7, 2));
    const SidebarContent c = contentFor(std::nullopt);
    ASSERT_EQ(c.rows.size(), 37u);
    // The files were made in falling order of size, so row i, child i and the name f<i> must all
    // agree. This also fixes that a row's id is its position in the list.
    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(c.rows[std::size_t(i)].id, i);
        EXPECT_EQ(c.rows[std::size_t(i)].name, QString("f%1").arg(i));
        EXPECT_EQ(c.rows[std::size_t(i)].node, tree->root()->children()[std::size_t(i)]);
        EXPECT_EQ(c.rows[std::size_t(i)].color, model->navigator().sidebarColor(c.rows[std::size_t(i)].node));
    }
    // The aggregate takes the 7 bytes of tiny items and the files f36 (1640 bytes) to f49 (1510
    // bytes): 22,050 + 7 = 22,057.
    std::int64_t rest = 7;
    for (int i = 36; i < 50; ++i)
        rest += 2000 - i * 10;
    EXPECT_EQ(c.rows.back().name, q("smaller objects…"));
    EXPECT_EQ(c.rows.back().size, rest);
    // The heading describes the focus.
    EXPECT_EQ(c.title, q("/t"));
    EXPECT_EQ(c.size, tree->root()->size());
    EXPECT_EQ(c.color, model->navigator().focusColor());
    // The count includes the 50 files, the 2 tiny items that have no node, and the folder itself.
    EXPECT_EQ(c.subtitle, q("53 items · /t"));
    EXPECT_EQ(c.style, Style::node);
    EXPECT_FALSE(c.note);
    EXPECT_FALSE(c.volume);
}

// Hovering the arc lists only the children too narrow to draw: 40 of them by name, then one row
// that counts the others, then one for the tiny items if they have a size. That gives 40 + 1 + 1 =
// 42 rows, or 41 without tiny items.
TEST_F(SidebarContentTest, TheSmallerObjectsArcListsFortySmallChildrenAndTheTinyItems)
{
    // Beside 900,000 bytes a child of 100 bytes is far below the 0.4-degree width.
    const struct {
        const char* label;
        std::int64_t smallSize;
        std::int32_t smallCount;
        std::size_t rows;
    } cases[] = {{"with tiny items", 5, 3, 42}, {"without", 0, 0, 41}, {"one tiny item", 7, 1, 42}};
    for (const auto& c : cases) {
        // The root holds about 915,000 bytes, so 100 bytes take about 0.04 degrees of a full
        // circle and the 5,000 of "large" about 2. The hundred small files thus fall into the arc
        // and "large" does not.
        std::vector<Shape> kids = files("s", 100, 100);
        kids.push_back(file("large", 5'000));   // wide enough to draw
        open(dir("/t", {file("big", 900'000), dir("many", kids, 0, c.smallSize, c.smallCount)}));
        FSNode* many = node({"many"});
        const SidebarContent content = contentFor(HoverTarget::smaller(many));
        EXPECT_EQ(content.title, q("smaller objects…")) << c.label;
        EXPECT_EQ(content.subtitle, q("Too small to draw, inside “many”")) << c.label;
        // The size of the arc is that of the hundred small files and the tiny items. The 5,000
        // bytes of "large" are left out because it has a segment of its own.
        EXPECT_EQ(content.size, 100 * 100 + c.smallSize) << c.label;
        EXPECT_EQ(content.style, Style::smaller) << c.label;
        EXPECT_EQ(content.color, Palette::smaller) << c.label;
        ASSERT_EQ(content.rows.size(), c.rows) << c.label;
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(content.rows[std::size_t(i)].id, i);
            // "large" is the biggest child and comes first, so the small ones start at index 1.
            EXPECT_EQ(content.rows[std::size_t(i)].node, many->children()[std::size_t(i) + 1]);   // after "large"
            EXPECT_EQ(content.rows[std::size_t(i)].style, Style::node);
        }
        // The sixty not listed are counted, with their size.
        const SidebarItem& more = content.rows[40];
        // A hundred small files less the 40 listed leaves 60, at 100 bytes each. The tiny items
        // are not part of this count; they have a row of their own.
        EXPECT_EQ(more.name, q("and 60 more")) << c.label;
        EXPECT_EQ(more.size, 60 * 100) << c.label;
        EXPECT_EQ(more.style, Style::smaller) << c.label;
        EXPECT_EQ(more.node, nullptr) << c.label;
        // With no tiny size the "and 60 more" row is itself the last, so these checks would look
        // at the wrong row.
        if (c.smallSize) {
            EXPECT_EQ(content.rows.back().name, c.smallCount == 1 ? q("1 tiny item") : q("3 tiny items"));
            EXPECT_EQ(content.rows.back().size, c.smallSize);
            EXPECT_EQ(content.rows.back().style, Style::smaller);
            EXPECT_EQ(content.rows.back().node, nullptr);
        }
        EXPECT_FALSE(content.note) << c.label;
    }
}

// One scan holds a file, a folder with content, an empty folder and hidden space, each of which
// gets a different heading, subtitle and note when hovered.
TEST_F(SidebarContentTest, SubjectsOtherThanTheFocus)
{
    open(dir("/t", {dir("docs", {file("a.txt", 3000)}), file("movie.mkv", 9000), hiddenSpace(5000), dir("empty", {})}));
    FSNode* docs = node({"docs"});
    FSNode* movie = node({"movie.mkv"});
    FSNode* hidden = node({"hidden space"});

    // The root lists the hidden space like a child, in its own style.
    const SidebarContent root = contentFor(HoverTarget::center());
    // Hovering the centre describes the focus, here the root. The order is by size, 9000, 5000 and
    // 3000, and the empty folder has no row because it has no bytes.
    EXPECT_EQ(rowNames(root), (std::vector<QString>{q("movie.mkv"), q("hidden space…"), q("docs")}));
    EXPECT_EQ(root.rows[1].style, Style::hidden);
    // Unlike an aggregate row, the hidden space keeps its node and a normal id, its position in
    // the list, so it can still be selected.
    EXPECT_EQ(root.rows[1].node, hidden);
    EXPECT_EQ(root.rows[1].id, 1);
    EXPECT_EQ(root.title, q("/t"));

    const SidebarContent f = contentFor(HoverTarget::node(movie));
    EXPECT_EQ(f.title, q("movie.mkv"));
    EXPECT_EQ(f.subtitle, q("/t/movie.mkv"));
    EXPECT_EQ(f.size, 9000);
    EXPECT_EQ(f.color, model->navigator().sidebarColor(movie));
    // A file has nothing to list, so it gets the hint on what can be done with it instead.
    EXPECT_TRUE(f.rows.empty());
    EXPECT_EQ(f.note, q("Press Space to preview · drag to the circle below to collect"));

    const SidebarContent h = contentFor(HoverTarget::node(hidden));
    EXPECT_EQ(h.title, q("hidden space…"));
    EXPECT_EQ(h.subtitle, q("Used on this disk but not reachable by the scan"));
    EXPECT_EQ(h.style, Style::hidden);
    EXPECT_EQ(h.color, Palette::hidden);
    EXPECT_EQ(h.size, 5000);
    EXPECT_TRUE(h.rows.empty());
    EXPECT_EQ(h.note, q("Includes space the file system keeps for itself (snapshots, other subvolumes, deleted files "
                        "still held open) and folders the app isn’t allowed to read."));

    const SidebarContent d = contentFor(HoverTarget::node(docs));
    EXPECT_EQ(d.title, q("docs"));
    // The folder counts itself as well as a.txt, hence 2.
    EXPECT_EQ(d.subtitle, q("2 items · /t/docs"));
    // An empty (or unreadable) folder counts only itself.
    EXPECT_EQ(contentFor(HoverTarget::node(node({"empty"}))).subtitle, q("1 item · /t/empty"));
    EXPECT_EQ(d.color, model->navigator().sidebarColor(docs));
    EXPECT_EQ(rowNames(d), (std::vector<QString>{q("a.txt")}));
    EXPECT_FALSE(d.volume);   // not a root
}

// The volume appears only if the scanned folder is the root of its volume. It is then taken from
// the volumes listed now, so that the free space is current, and from the scan if the volume is no
// longer listed.
TEST_F(SidebarContentTest, TheRootOfAVolumeScanShowsTheFreshFreeSpace)
{
    const VolumeInfo atScan{q("/t"), q("Data"), 100'000, 40'000, 45'000, q("ext4"), true, false, true};
    VolumeInfo now = atScan;
    now.free = 30'000;
    // This volume is rooted at "/" while the scan is of "/t". Such a scan covers only part of the
    // volume, so its root shows no free space.
    const VolumeInfo other{q("/"), q("Computer"), 500'000, 1, 1, q("ext4"), true, false, true};
    const Shape t = dir("/t", {file("a", 60'000)});
    const struct {
        const char* label;
        std::optional<VolumeInfo> scanned;
        std::vector<VolumeInfo> listed;
        std::optional<VolumeInfo> shown;
    } cases[] = {
        {"listed now", atScan, {other, now}, now},
        {"no longer listed", atScan, {other}, atScan},
        {"folder on another volume", other, {other}, std::nullopt},
        {"no volume", std::nullopt, {other}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The list is replaced before each scan is opened, so no case sees the volumes of the one
        // before.
        world.volumes = c.listed;
        open(t, c.scanned);
        EXPECT_EQ(contentFor(std::nullopt).volume, c.shown) << c.label;
        // A folder below the root never shows the volume.
        world.volumes = c.listed;
        EXPECT_FALSE(contentFor(HoverTarget::node(node({"a"}))).volume) << c.label;
    }
}

// Without disk access, a volume scan with unreadable folders shows the advice with their count,
// even if the root itself is unreadable. With access the advice would be no help, so only an
// unreadable root is mentioned. A scan that isn't of a volume gets no advice.
TEST_F(SidebarContentTest, NotesAboutUnreadableFolders)
{
    const VolumeInfo vol{q("/t"), q("Data"), 100'000, 40'000, 40'000, q("ext4"), true, false, true};
    const QString rootNote = q("3 folders couldn’t be read. Give Orbisight Full Disk Access in System Settings › "
                               "Privacy & Security, then rescan.");
    const QString folderNote = q("This folder couldn’t be read (permission denied).");
    const struct {
        const char* label;
        std::optional<VolumeInfo> volume;
        bool rootUnreadable;
        bool access;
        std::optional<QString> note;
    } cases[] = {
        {"volume, no access", vol, false, false, rootNote},
        {"volume, no access, root unreadable", vol, true, false, rootNote},
        {"volume, access", vol, false, true, std::nullopt},
        {"volume, access, root unreadable", vol, true, true, folderNote},
        {"folder scan, no access", std::nullopt, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        world.volumes = {vol};
        open(dir("/t", {file("a", 60'000)}), c.volume, 3, c.access);
        // The flag is set on the open tree and read when the content is asked for. Each case opens
        // a fresh tree, so the flag doesn't carry over to the next.
        tree->root()->setUnreadable(c.rootUnreadable);
        EXPECT_EQ(contentFor(std::nullopt).note, c.note) << c.label;
    }
}

// The home folder is replaced only at the start of a path and only as a whole component:
// "/home/anna/x" begins with the same letters as "/home/ann" but is another user's folder, and
// "/srv/home/ann" has it in the wrong place.
TEST_F(SidebarContentTest, TheHomeFolderIsWrittenAsATilde)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/ann", "~"},
        {"/home/ann/x/y", "~/x/y"},
        {"/home/anna/x", "/home/anna/x"},
        {"/srv/home/ann", "/srv/home/ann"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fmt::tildePath(q(c.path), q("/home/ann")), q(c.shown)) << c.path;
    // With no second argument the user's own home folder is used.
    EXPECT_EQ(Fmt::tildePath(QDir::homePath() + q("/Music")), q("~/Music"));
}

// The list comes from the folders the walk recorded, or from flags in the tree if there is no
// record. Each call to openUnreadable() makes a new model and tree, so the content has to be
// fetched again after it.
TEST_F(SidebarContentTest, TheRootListsTheFoldersThatCouldNotBeRead)
{
    using Reason = UnreadableFolder::Reason;
    const Shape t = dir("/t", {dir("docs", {file("a", 3000)}), file("b", 2000)});
    UnreadableFolders five;
    five.add({QDir::homePath().toStdString() + "/private", Reason::permission});
    // The byte 0xff is never valid in UTF-8. The row shows it as the replacement character but
    // must keep the original bytes, since the shown text no longer names the folder on disk.
    five.add({"/t/disk\xff", Reason::ioError});
    five.add({"/t/gone", Reason::vanished});
    five.add({"/t/deep", Reason::tooManyOpen});
    five.add({"/t/old", Reason::unknown});
    UnreadableFolders many;
    for (int i = 0; i < 1000; ++i)
        many.add({"/t/d" + std::to_string(i), Reason::permission});
    for (int i = 0; i < 7; ++i)
        many.add({"/t/e" + std::to_string(i), Reason::permission});
    UnreadableFolders one;
    one.add({"/t/x", Reason::permission});

    openUnreadable(t, five);
    // Held by value, so it stays usable while other content is asked for below.
    std::optional<UnreadableList> list = contentFor(std::nullopt).unreadable;
    ASSERT_TRUE(list);
    EXPECT_EQ(list->heading, q("5 folders couldn’t be read"));
    const std::vector<std::pair<QString, QString>> shown{
        {q("~/private"), q("permission denied")},      {q("/t/disk\uFFFD"), q("input/output error")},
        {q("/t/gone"), q("vanished during the scan")}, {q("/t/deep"), q("too many open files")},
        {q("/t/old"), q("could not be read")},
    };
    ASSERT_EQ(list->rows.size(), shown.size());
    // Rows keep the order in which the folders were added; they are sorted neither by path nor by
    // reason.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(list->rows[i].shown, shown[i].first) << i;
        EXPECT_EQ(list->rows[i].why, shown[i].second) << i;
        EXPECT_EQ(list->rows[i].path, five.listed[i].path) << i;   // the bytes, to reveal it
    }
    EXPECT_EQ(list->more, 0);
    // Only the root says it: not a folder below it, nor a file.
    EXPECT_FALSE(contentFor(HoverTarget::node(node({"docs"}))).unreadable);
    EXPECT_FALSE(contentFor(HoverTarget::node(node({"b"}))).unreadable);

    openUnreadable(t, many);
    list = contentFor(std::nullopt).unreadable;
    ASSERT_TRUE(list);
    // The two loops add 1000 + 7 = 1007 folders. The expected number goes through Fmt::count, so
    // this test doesn't fix how thousands are written.
    EXPECT_EQ(list->heading, Fmt::count(1007) + q(" folders couldn’t be read"));
    EXPECT_EQ(list->rows.size(), std::size_t(UnreadableList::shownRows));
    // The remainder is taken from all 1007 folders, not only from those whose paths are at hand.
    EXPECT_EQ(list->more, 1007 - UnreadableList::shownRows);

    openUnreadable(t, one);
    EXPECT_EQ(contentFor(std::nullopt).unreadable->heading, q("1 folder couldn’t be read"));

    // An empty record means that the walk met no unreadable folder, so there is no list. It
    // differs from a missing record, the std::nullopt further down, for which the tree is
    // searched.
    openUnreadable(t, UnreadableFolders{});
    EXPECT_FALSE(contentFor(std::nullopt).unreadable);

    // A saved scan keeps no reasons: the folders are found in the tree.
    openUnreadable(t, std::nullopt, [](FSTree& tr) { child(tr.root(), "docs")->setUnreadable(true); });
    list = contentFor(std::nullopt).unreadable;
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 1u);
    EXPECT_EQ(list->rows[0].shown, q("/t/docs"));
    // A flag in the tree says only that the folder was unreadable, so the row has the same wording
    // as an unknown reason.
    EXPECT_EQ(list->rows[0].why, q("could not be read"));
}

// ---- The widget ----


// The root of a scan made by other rules than the defaults says so in its subtitle.
TEST_F(SidebarContentTest, TheRootSaysHowTheScanMeasured)
{
    // Opened by hand because the helpers in ShownScan take no ScanRules.
    model = world.model();
    tree = makeTree(dir("/t", {dir("a", {file("x", 100000)})}));
    ScanRules rules;
    // Two patterns and the caches, which count as one, make the 3 exclusions of the subtitle.
    rules.excludes = {"*.log", "build"};
    rules.excludeCaches = true;
    rules.measure = ScanRules::Measure::apparentSize;
    model->open(std::make_shared<ScanResult>(tree, q("/t"), std::nullopt, 0, 0, q("t"), QDateTime::currentDateTimeUtc(),
                                             std::nullopt, rules));
    EXPECT_TRUE(contentFor(std::nullopt).subtitle.endsWith(q(" · apparent sizes · 3 exclusions")))
        << contentFor(std::nullopt).subtitle.toStdString();
    // This moves the focus itself, so the content without a hover target now describes "a" instead
    // of the root.
    model->navigator().navigate(node({"a"}), Navigator::History::record, Navigator::Motion::instant);
    EXPECT_FALSE(contentFor(std::nullopt).subtitle.contains(q("exclusions")));   // only the root says it
}

// Another name of a hard-linked file says which name carries its blocks.
TEST_F(SidebarContentTest, AnotherNameOfAHardLinkedFileSaysWhereItsSpaceIsCounted)
{
    open(dir("/t", {dir("a", {file("big", 90000)}), dir("b", {file("link", 0), file("other", 0)})}));
    FSNode* link = node({"b", "link"});
    FSNode* other = node({"b", "other"});
    // The inode is the key that leads from a further name to the file that carries the blocks, and
    // the flag marks the node as such a name. Inode 42 gets no entry in hardLinks(), so for
    // "other" the carrier can't be named.
    link->setInode(41);
    link->setExtraLink(true);
    other->setInode(42);
    other->setExtraLink(true);
    // The carrier's path is written relative to the scan's root, and the note shows it in that
    // form.
    tree->hardLinks()[41] = "a/big";
    EXPECT_EQ(contentFor(HoverTarget::node(link)).note, q("Hard link: its space is counted at “a/big”"));
    // One whose carrier is not on record (an import) still says why it is empty.
    EXPECT_EQ(contentFor(HoverTarget::node(other)).note, q("Hard link: its space is counted at another of its names"));
    EXPECT_EQ(contentFor(HoverTarget::node(node({"a", "big"}))).note,
              q("Press Space to preview · drag to the circle below to collect"));
    // Listed in their folder though they take no bytes, each with its note.
    model->navigator().navigate(node({"b"}), Navigator::History::record, Navigator::Motion::instant);
    const auto rows = contentFor(std::nullopt).rows;
    // A plain file of 0 bytes gets no row, so both rows are here only because the nodes are marked
    // as further names of a file.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].node, link);
    EXPECT_EQ(rows[0].note, q("Hard link: its space is counted at “a/big”"));
    EXPECT_EQ(rows[1].node, other);
}

// On a volume that shares extents, an item whose blocks another file carries says what its
// files hold and how much of it is shared; a copy of 0 bytes keeps a row; the root says
// what the scan saved.
TEST_F(SidebarContentTest, SharedBytesAreSaidBesideTheSize)
{
    openUnreadable(dir("/t", {dir("in", {file("a", 3'200'000'000)}), dir("copies", {file("b", 0), file("c", 300'000'000)})}),
                   std::nullopt, [](FSTree& t) {
                       // This runs on the finished tree before the model opens it. The shared
                       // sizes are recorded per node, and the folder gets its own entry, 3.2 + 2.9
                       // = 6.1 GB.
                       FSNode* copies = child(t.root(), "copies");
                       t.sharedBytes().add(child(copies, "b"), 3'200'000'000);
                       t.sharedBytes().add(child(copies, "c"), 2'900'000'000);
                       t.sharedBytes().add(copies, 6'100'000'000);
                       t.sharedBytes().setSaved(6'100'000'000);
                       // Only the number of files, 3, appears in the subtitle; the 12,000 bytes
                       // don't.
                       t.sharedBytes().setUnknown(3, 12'000);
                   });
    const SidebarContent root = contentFor(std::nullopt);
    EXPECT_TRUE(root.subtitle.endsWith(q(" · 6.1 GB saved by sharing · sharing unknown for 3 files"))) << root.subtitle.toStdString();

    const SidebarContent folder = contentFor(HoverTarget::node(node({"copies"})));
    // The first figure is the folder's counted size plus its shared bytes: 0.3 + 6.1 = 6.4 GB. For
    // "c" it is 0.3 + 2.9 = 3.2 GB.
    EXPECT_EQ(folder.note, q("6.4 GB, 6.1 GB shared"));
    // Rows are ordered by counted size, 300 MB before 0, although both files hold 3.2 GB. "b"
    // keeps its row because it has shared bytes.
    EXPECT_EQ(rowNames(folder), (std::vector<QString>{q("c"), q("b")}));
    EXPECT_EQ(folder.rows[0].note, q("3.2 GB, 2.9 GB shared"));
    EXPECT_EQ(folder.rows[1].note, q("3.2 GB, 3.2 GB shared"));
    EXPECT_EQ(folder.rows[1].size, 0);

    const SidebarContent copy = contentFor(HoverTarget::node(node({"copies", "c"})));
    // For a file the shared sizes come first, on a line of their own, and the rest of the note
    // follows the line break.
    EXPECT_TRUE(copy.note->startsWith(q("3.2 GB, 2.9 GB shared\n"))) << copy.note->toStdString();
    // Nothing of `a` is counted elsewhere: its note is as before.
    EXPECT_FALSE(contentFor(HoverTarget::node(node({"in", "a"}))).note->contains(q("shared")));
}

// Switching the type lens on changes the colours of both rows and headings. A folder takes the
// colour of the type that fills most of it: "films" holds 900,000 bytes of video against 100,000
// of text, so it counts as video.
TEST_F(SidebarContentTest, ColouredByTypeTheDotsTakeTheirKindsColours)
{
    open(dir("/t", {dir("films", {file("a.mkv", 900000), file("notes.txt", 100000)}), file("x.jpg", 500000),
                    file("debian.iso", 400000)}));
    // Finds the expected type by the row's name. An unexpected row gives an empty optional, which
    // the ASSERT below reports before it is dereferenced.
    const auto kindOf = [&](const SidebarItem& row) {
        const struct {
            const char* name;
            FileType kind;
        } kinds[] = {{"films", FileType::video}, {"x.jpg", FileType::pictures}, {"debian.iso", FileType::archives}};
        for (const auto& k : kinds)
            if (row.name == q(k.name))
                return std::optional(k.kind);
        // Written out with its type because all returns of a lambda without a declared return type
        // must agree.
        return std::optional<FileType>();
    };
    for (const bool byType : {false, true}) {
        // The lens is switched on the open model, so both passes see the same tree and only the
        // colouring differs.
        model->typeLens().setShown(byType);
        const SidebarContent c = contentFor(std::nullopt);
        ASSERT_EQ(c.rows.size(), 3u);
        for (const SidebarItem& row : c.rows) {
            ASSERT_TRUE(kindOf(row)) << row.name.toStdString();
            EXPECT_EQ(row.color, byType ? TypeLens::colourOf(*kindOf(row), 0) : model->navigator().sidebarColor(row.node))
                << row.name.toStdString() << " by type " << byType;
        }
        // A hovered folder's heading is its segment's colour too.
        const SidebarContent hovered = contentFor(HoverTarget::node(node({"films"})));
        EXPECT_EQ(hovered.color, byType ? TypeLens::colourOf(FileType::video, 0) : model->navigator().sidebarColor(node({"films"})));
    }
}
