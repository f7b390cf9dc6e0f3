// A server's scan in the window, read through an `ssh` on PATH that runs the server's side
// on this machine: saved under its own key, its heading naming the server and the program,
// rescanned over ssh and compared with its previous scan; its items copied as scp names
// them, never collected, revealed, opened or previewed here.
#include "FakeServices.h"
#include "Model/session/AppModel.h"
#include "Model/session/SidebarContent.h"
#include "Model/store/ScanKey.h"
#include "NativeCommand.h"
#include "TempTree.h"
#include "TestTrees.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// `ssh` on PATH for as long as it lives: it runs the remote line with this machine's shell.
class LocalSsh {
public:
    LocalSsh()
    {
        bin.folder("bin");
        std::ofstream(bin.at("bin/ssh")) << "#!/bin/sh\nfor a; do last=$a; done\nexec sh -c \"$last\"\n";
        ::chmod(bin.at("bin/ssh").c_str(), 0755);
        old = std::getenv("PATH");
        ::setenv("PATH", (bin.at("bin") + ":" + old).c_str(), 1);
    }
    ~LocalSsh() { ::setenv("PATH", old.c_str(), 1); }

    TempTree bin;
    std::string old;
};

std::string me()
{
    std::string out = runNative({"id", "-un"}).out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Rescans the server's scan `key` and waits for the new one on screen.
void rescanned(FakeWorld& w, AppModel& m, const QString& key)
{
    const auto before = m.current();
    while (before && QDateTime::currentDateTimeUtc() <= before->date())
        QThread::yieldCurrentThread();
    m.rescan(key);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m.current() && m.current() != before && m.current()->server(); }))
        << m.remoteScan().problem().toStdString();
}

} // namespace

TEST(ServerScanModel, ReadSavedRescannedAndComparedUnderItsOwnKey)
{
    LocalSsh ssh;
    TempTree t;
    t.folder("docs");
    t.file("docs/a", 100000);
    FakeWorld w;
    auto m = w.model();
    const QString key = QStringLiteral("ssh://orbitest") + QString::fromStdString(t.root());
    rescanned(w, *m, key);
    const QString saved = ScanKey::onServer(QString::fromStdString(me()) + QStringLiteral("@orbitest"), QString::fromStdString(t.root()));
    EXPECT_EQ(ScanKey::of(*m->current()), saved);
    EXPECT_TRUE(sidebarContent(*m, m->current()->root(), std::nullopt).subtitle.contains(QStringLiteral("scanned on orbitest with ")));

    // The same folder walked here is another scan, with its own entry.
    m->startScan(QString::fromStdString(t.root()));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !m->active() && !m->current()->server(); }));

    t.file("docs/new", 2000000);
    rescanned(w, *m, saved);
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->changes().comparison() != nullptr; }));
    FSNode* fresh = child(child(m->current()->root(), "docs"), "new");
    ASSERT_TRUE(m->changes().of(fresh));
    EXPECT_TRUE(m->changes().of(fresh)->added);

    w.store.waitForWrites();
    QStringList keys;
    for (const auto& e : w.store.loadIndex())
        keys << ScanKey::of(e);
    EXPECT_EQ(keys, (QStringList{saved, QString::fromStdString(t.root())}));
    EXPECT_EQ(m->remoteScan().recentDestinations().value(0), QString::fromStdString(me()) + QStringLiteral("@orbitest"));
}

TEST(ServerScanModel, ItemsAreNamedAsScpNamesThemAndNeverTouchedHere)
{
    FakeWorld w;
    auto m = w.model();
    auto tree = makeTree(dir("/srv", {file("a", 5000), dir("d", {file("b", 8192)}, 4096)}, 4096));
    const ScanServer server{QStringLiteral("ops@orbitest:2222"), QStringLiteral("find")};
    auto result = std::make_shared<ScanResult>(tree, QStringLiteral("/srv"), std::nullopt, 0, 0, QStringLiteral("srv"),
                                               QDateTime::currentDateTimeUtc(), std::nullopt, ScanRules(),
                                               QStringLiteral("ssh://ops@orbitest:2222 with find"), std::nullopt, server);
    m->open(result);
    w.scheduler.advance(1);
    ASSERT_EQ(m->current(), result);
    FSNode* a = child(tree->root(), "a");

    m->copyPath(a);
    EXPECT_EQ(w.desktop.copied, QStringLiteral("ops@orbitest:/srv/a"));

    EXPECT_FALSE(m->canCollect(a));
    m->collector().collect(a);
    EXPECT_TRUE(m->collector().items().empty());
    ASSERT_TRUE(m->toast());
    EXPECT_EQ(*m->toast(), QStringLiteral("“a” is on orbitest:2222: items of a server's scan cannot be collected"));

    EXPECT_EQ(sidebarContent(*m, a, std::nullopt).subtitle, QStringLiteral("ops@orbitest:/srv/a"));
    EXPECT_FALSE(m->itemsAreHere());
    m->reveal(a);
    m->openItem(a);
    m->preview(a);
    EXPECT_TRUE(w.desktop.revealed.empty());
    EXPECT_TRUE(w.desktop.opened.empty());
    EXPECT_FALSE(m->previewed());
}

// While the finished tree is readied for the store no other scan may start: it would be
// covered by this one when it is shown.
TEST(ServerScanModel, NoScanStartsBeforeItsTreeIsShown)
{
    LocalSsh ssh;
    TempTree t;
    t.file("movie.bin", 900'000);
    FakeWorld w;
    auto m = w.model();
    ASSERT_TRUE(m->remoteScan().start(QStringLiteral("orbitest"), QString::fromStdString(t.root()), {}, {}));
    ASSERT_TRUE(w.scheduler.runUntil([&] { return m->canStartScan(); }));
    ASSERT_TRUE(m->current()) << m->remoteScan().problem().toStdString();
    EXPECT_TRUE(m->current()->server()) << "another scan could start before the server's was shown";
}
