// The row of a match of Find folded into smaller objects previews the item on disk by its
// path, as a row of the smaller objects' own list does.
#include "FakeServices.h"
#include "TempTree.h"
#include "Model/session/AppModel.h"
#include "Model/walk/Scanner.h"
#include "Views/sidebar/FoldedRows.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(FoldedPreview, AFoldedMatchsRowPreviewsTheItemOnDisk)
{
    TempTree t;
    t.folder("big");
    t.file("big/pad", 900'000);
    t.folder("small");
    for (int i = 0; i < 10; ++i)
        t.file("small/note_" + std::to_string(i), 10);
    Scanner scanner(t.root());
    const std::shared_ptr<FSTree> tree = scanner.run().tree;
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->root()->descendantAt("small/note_3"), nullptr) << "the small files fold";
    FakeWorld w;
    auto m = w.model();
    m->open(std::make_shared<ScanResult>(tree, QString::fromStdString(t.root()), std::nullopt, 0, 0, QStringLiteral("t")));
    w.scheduler.advance(1);
    Finder& f = m->finder();
    f.open();
    f.setText(QStringLiteral("note_3"));
    w.scheduler.advance(Finder::typingPause);
    // Folded matches have no node and come from the search of the disk, so both searches must end
    // before the matches are counted.
    ASSERT_TRUE(w.scheduler.runUntil([&] { return !f.searching() && !f.searchingDisk(); }));
    ASSERT_EQ(f.folded().matches.size(), 1u);

    FoldedList list(*m);
    list.rows().setFinds(f.foldedShared());
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QStringList titles;
    // Queued before the menu exists: sending the context menu event below does not return until
    // the menu closes, and this runs inside the menu's own event loop. It can fill `titles` by
    // reference because the test is still waiting there.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions()) {
            titles << a->text();
            if (a->text() == QStringLiteral("Preview"))
                menu->setActiveAction(a);
        }
        // Return triggers the active action, so Preview has to be made active first. It also
        // closes the menu and lets the test go on.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The event goes to the viewport, and visualRect gives viewport coordinates, so the point
    // falls on the first row without conversion; the menu's place on screen needs the global one.
    const QPoint at = list.visualRect(list.rows().index(0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_TRUE(titles.contains(QStringLiteral("Preview"))) << titles.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(m->previewedFolded());
    EXPECT_EQ(m->previewedFolded()->path, t.at("small/note_3"));
    EXPECT_EQ(m->previewedFolded()->name, QStringLiteral("note_3"));
}
