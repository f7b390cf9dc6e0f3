// What grew since the previous scan, as the window finds and shows it, on real files.
#include "FakeServices.h"
#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Model/session/SidebarContent.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ScanChangesTest : public RealFilesTest {
protected:
    // Scans `root` again and waits for the comparison with the scan before.
    static void rescanned(FakeWorld& w, AppModel& m, const QString& root)
    {
        // A scan of the same moment as the one before it (a small tree walks in well under a
        // millisecond) is that scan saved again, with no previous scan to compare with.
        while (m.current() && QDateTime::currentDateTimeUtc() <= m.current()->date())
            QThread::yieldCurrentThread();
        m.rescan(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m.active(); }));
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m.changes().comparison() != nullptr; }));
    }
    static std::int64_t allocated(const TempTree& t, const char* relative)
    {
        struct stat st {};
        ::lstat(t.at(relative).c_str(), &st);
        return std::int64_t(st.st_blocks) * 512;
    }
};

} // namespace

// A first scan has nothing to compare with; the next one knows what grew, shrank and is
// new, the heading and the rows say so, and the largest growths are listed.
TEST_F(ScanChangesTest, ASecondScanKnowsWhatGrewSinceTheFirst)
{
    TempTree t;
    t.folder("docs");
    t.folder("stay");
    t.file("docs/a", 100000);
    t.file("stay/old", 300000);
    t.file("stay/keep", 100000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w;
    auto m = w.model();
    int compared = 0;   // once for the scan that came, once for what its comparison found
    QObject::connect(&m->changes(), &ScanChanges::comparisonChanged, [&] { ++compared; });
    m->startScan(root);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && compared == 2; }));
    EXPECT_FALSE(m->changes().comparison());
    EXPECT_FALSE(m->changes().summary(m->current()->root()));

    t.file("docs/new", 2000000);
    ASSERT_EQ(::unlink(t.at("stay/old").c_str()), 0);
    rescanned(w, *m, root);
    const ScanChanges& changes = m->changes();
    FSNode* docs = child(m->current()->root(), "docs");
    FSNode* fresh = child(docs, "new");
    EXPECT_EQ(changes.of(fresh)->added, true);
    EXPECT_EQ(changes.of(fresh)->delta(), allocated(t, "docs/new"));
    EXPECT_EQ(changes.of(docs)->status(), ChangeTree::Status::grown);
    EXPECT_EQ(changes.of(child(m->current()->root(), "stay"))->status(), ChangeTree::Status::shrunk);
    const std::int64_t total = changes.of(m->current()->root())->delta();
    EXPECT_EQ(total, allocated(t, "docs/new") - 300000 - (300000 % 4096 ? 4096 - 300000 % 4096 : 0));
    EXPECT_EQ(changes.summary(m->current()->root(), m->current()->date()),
              QStringLiteral("+") + Fmt::size(total) + QStringLiteral(" since ") + Fmt::relative(changes.since(), m->current()->date()));

    const SidebarContent c = sidebarContent(*m, m->current()->root(), std::nullopt);
    ASSERT_TRUE(c.change);
    EXPECT_TRUE(c.change->startsWith(QStringLiteral("+")));
    const auto docsRow = std::find_if(c.rows.begin(), c.rows.end(), [&](const SidebarItem& r) { return r.node == docs; });
    ASSERT_NE(docsRow, c.rows.end());
    EXPECT_EQ(changeText(*docsRow->change), QStringLiteral("+") + Fmt::size(allocated(t, "docs/new")));

    const std::vector<Growth> grown = changes.grewMost();
    ASSERT_EQ(grown.size(), 1u);   // the file, not also the folder that holds it and the root
    EXPECT_EQ(grown[0].path, QStringLiteral("docs/new"));
    EXPECT_EQ(grown[0].node, fresh);

    // What is gone is listed in its folder with its size then.
    const SidebarContent stay = sidebarContent(*m, child(m->current()->root(), "stay"), std::nullopt);
    const auto gone = std::find_if(stay.rows.begin(), stay.rows.end(), [](const SidebarItem& r) { return r.style == SidebarItem::Style::gone; });
    ASSERT_NE(gone, stay.rows.end());
    EXPECT_EQ(gone->name, QStringLiteral("old (gone)"));
    EXPECT_EQ(gone->size, 300000 + (300000 % 4096 ? 4096 - 300000 % 4096 : 0));
    EXPECT_EQ(gone->change->status(), ChangeTree::Status::shrunk);

    // Collected, the file is no change until it is deleted: it still counts where it was,
    // and no gone row stands for it.
    const std::int64_t docsGrowth = changes.of(docs)->delta();
    m->collector().collect(fresh);
    ASSERT_TRUE(m->collector().isCollected(fresh));
    EXPECT_EQ(changes.of(docs)->delta(), docsGrowth);
    EXPECT_EQ(changes.of(m->current()->root())->delta(), total);
    EXPECT_TRUE(changes.goneFrom(docs).empty());
    ASSERT_EQ(changes.grewMost().size(), 1u);
    EXPECT_EQ(changes.grewMost()[0].delta, docsGrowth);
}

// A scan made by other rules than its previous scan is not compared with it: what one left
// out is no shrinkage, and the heading says why there are no changes.
TEST_F(ScanChangesTest, ScansByOtherRulesAreNotCompared)
{
    struct Case {
        const char* what;
        ScanRules rules;
        const char* heading;
    };
    ScanRules excluding;
    excluding.excludes = {"big"};
    ScanRules apparent;
    apparent.measure = ScanRules::Measure::apparentSize;
    const Case cases[] = {
        {"an exclusion", excluding, "no comparison: the previous scan left out other items"},
        {"apparent sizes", apparent, "no comparison: the previous scan measured disk usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree t;
        t.folder("docs");
        t.file("docs/big", 400000);
        t.file("docs/a", 100000);
        const QString root = QString::fromStdString(t.root());
        QTemporaryDir store;
        FakeWorld w(store.path());
        auto m = scanned(w, root);
        while (QDateTime::currentDateTimeUtc() <= m->current()->date())
            QThread::yieldCurrentThread();
        m->setScanRules(c.rules);
        m->startScan(root);
        ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && m->changes().refusal(); }));
        EXPECT_EQ(m->current()->rules(), c.rules);
        EXPECT_FALSE(m->changes().comparison());
        EXPECT_EQ(m->changes().summary(m->current()->root()), QString::fromUtf8(c.heading));
        const SidebarContent content = sidebarContent(*m, child(m->current()->root(), "docs"), std::nullopt);
        EXPECT_EQ(content.change, QString::fromUtf8(c.heading));
        for (const SidebarItem& row : content.rows)
            EXPECT_NE(row.style, SidebarItem::Style::gone) << row.name.toStdString();
    }
}

// The comparison follows the window across a restart, and the chart's colouring by change
// is remembered.
TEST_F(ScanChangesTest, AReopenedScanIsComparedWithItsPreviousScan)
{
    TempTree t;
    t.folder("docs");
    t.file("docs/a", 100000);
    const QString root = QString::fromStdString(t.root());
    {
        FakeWorld w(sharedStore.path());
        auto m = scanned(w, root);
        t.file("docs/b", 500000);
        rescanned(w, *m, root);
        m->changes().setShown(true);
        EXPECT_EQ(w.preferences.string(ScanChanges::showKey), QStringLiteral("true"));
        w.store.waitForWrites();
    }
    FakeWorld w(sharedStore.path());
    w.preferences.setString(ScanChanges::showKey, QStringLiteral("true"));
    w.preferences.setString(AppModel::reopenKey, root);
    auto m = w.model();
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() && m->changes().comparison(); }));
    EXPECT_TRUE(m->changes().of(child(child(m->current()->root(), "docs"), "b"))->added);
    EXPECT_TRUE(m->changes().shown());
}

// A previous scan whose file is damaged, or lies about what it holds, is not compared with:
// the reopened scan shows no changes rather than some.
TEST_F(ScanChangesTest, ADamagedPreviousScanGivesNoComparison)
{
    struct Case {
        const char* what;
        std::function<void(QByteArray& file)> spoil;
    };
    const Case cases[] = {
        {"cut short", [](QByteArray& f) { f.chop(10); }},
        {"a child count larger than the file", [](QByteArray& f) { qToLittleEndian(std::uint32_t(100000), f.data() + 4 + 26); }},
        {"a name that leaves its folder", [](QByteArray& f) { f.replace(QByteArray("\x04\0\0\0docs", 8), QByteArray("\x04\0\0\0../x", 8)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree t;
        t.folder("docs");
        t.file("docs/a", 100000);
        const QString root = QString::fromStdString(t.root());
        QTemporaryDir store;
        {
            FakeWorld w(store.path());
            auto m = scanned(w, root);
            t.file("docs/b", 500000);
            rescanned(w, *m, root);
            w.store.waitForWrites();
            const auto entries = w.store.loadIndex();
            ASSERT_EQ(entries.size(), 1u);
            ASSERT_TRUE(entries[0].previous);
            QFile file(store.path() + "/" + entries[0].previous->file);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const QByteArray intact = bytes;
            c.spoil(bytes);
            ASSERT_NE(bytes, intact);
            ASSERT_TRUE(file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size());
        }
        FakeWorld w(store.path());
        w.preferences.setString(AppModel::reopenKey, root);
        auto m = w.model();
        int compared = 0;   // once for the scan that came, once for what its comparison found
        QObject::connect(&m->changes(), &ScanChanges::comparisonChanged, [&] { ++compared; });
        ASSERT_TRUE(w.scheduler.runUntil([&] { return m->current() && compared == 2; }));
        EXPECT_FALSE(m->changes().comparison());
        EXPECT_FALSE(m->changes().of(m->current()->root()));
    }
}

// Grew Most lists each growth once, at the deepest item that holds most of it: a file that
// grew is listed without its folders, a folder whose growth is spread is listed without its files.
TEST_F(ScanChangesTest, GrewMostListsNoItemInsideAnother)
{
    TempTree t;
    t.folder("one");
    t.folder("one/deep");
    t.folder("spread");
    t.file("one/deep/f", 100000);
    t.file("spread/keep", 100000);
    const QString root = QString::fromStdString(t.root());
    FakeWorld w;
    auto m = scanned(w, root);
    t.file("one/deep/f", 3000000);
    t.file("spread/a", 1000000);
    t.file("spread/b", 1000000);
    rescanned(w, *m, root);
    QStringList paths;
    for (const Growth& g : m->changes().grewMost())
        paths << g.path;
    EXPECT_EQ(paths, (QStringList{"one/deep/f", "spread"}));
}
