// The Quick Look window follows the model's qlURL: text, images, other items, and closing.
#include "FakeServices.h"
#include "Model/FileUrl.h"
#include "Model/Format.h"
#include "TestTrees.h"
#include "Views/PreviewPanel.h"

#include <QBuffer>
#include <QFile>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class PreviewPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = world.model();
        panel = std::make_unique<PreviewPanel>(*model);
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = temp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void preview(const QString& path) { model->setQlURL(QUrl::fromLocalFile(path)); }

    QTemporaryDir temp;
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<PreviewPanel> panel;
};

} // namespace

TEST_F(PreviewPanelTest, ShowsTheFirstLinesOfATextFile)
{
    QByteArray text = "first line\r\nsecond line\n";
    for (int i = 3; i <= 250; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    const QString path = write(QStringLiteral("notes.txt"), text);
    EXPECT_FALSE(panel->isVisible());
    preview(path);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("notes.txt"));
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::text);
    const QStringList lines = panel->text().split('\n');
    ASSERT_EQ(lines.size(), PreviewPanel::maxLines);
    EXPECT_EQ(lines.front(), QStringLiteral("first line"));
    EXPECT_EQ(lines.back(), QStringLiteral("line 200"));
}

TEST_F(PreviewPanelTest, ShowsAnImageScaledToFit)
{
    QImage picture(1200, 300, QImage::Format_RGB32);   // wider than the window: scaled down
    picture.fill(QColor(200, 30, 40));
    const QString path = temp.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(path));
    preview(path);
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::image);
    EXPECT_EQ(panel->image().size(), QSize(1200, 300));
    const QImage shown = panel->grab().toImage();
    const QPoint centre = panel->rect().center();
    EXPECT_EQ(shown.pixelColor(centre), QColor(200, 30, 40));
    // Kept in proportion: the band is a quarter as high as it is wide, so the top is empty.
    EXPECT_NE(shown.pixelColor(centre.x(), 20), QColor(200, 30, 40));
    EXPECT_EQ(shown.pixelColor(20, centre.y()), QColor(200, 30, 40));   // it spans the width
}

TEST_F(PreviewPanelTest, OtherItemsShowNameSizeTypeAndDate)
{
    const QString path = write(QStringLiteral("data.bin"), QByteArray(10000, '\0') + QByteArray("\x01\x02\xff", 3));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    preview(path);
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::info);
    const QStringList details = panel->details();
    ASSERT_EQ(details.size(), 4);
    EXPECT_EQ(details[0], QStringLiteral("data.bin"));
    EXPECT_EQ(details[1], Fmt::size(std::int64_t(st.st_blocks) * 512));
    EXPECT_FALSE(details[2].isEmpty());
    EXPECT_TRUE(details[3].startsWith(QStringLiteral("Modified ")));
}

TEST_F(PreviewPanelTest, AScannedFolderShowsItsScannedSize)
{
    const QString root = temp.path();
    auto tree = makeTree(dir(root.toStdString(), {dir("sub", {file("a", 3'000'000)}), file("b", 10)}));
    model->open(std::make_shared<ScanResult>(tree, root, std::nullopt, 0, 0, QStringLiteral("t")));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    preview(root + QStringLiteral("/sub"));
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::info);
    EXPECT_EQ(panel->details().value(1), QStringLiteral("3 MB"));
    // Still found once the folder has been collected out of the tree.
    model->collector().collect(child(tree->root(), "sub"));
    model->setQlURL(std::nullopt);
    preview(root + QStringLiteral("/sub"));
    EXPECT_EQ(panel->details().value(1), QStringLiteral("3 MB"));
}

TEST_F(PreviewPanelTest, SpaceEscapeOrClosingClearTheTarget)
{
    const QString path = write(QStringLiteral("a.txt"), "hello\n");
    const std::vector<std::function<void()>> closers{
        [&] { QTest::keyClick(panel.get(), Qt::Key_Escape); },
        [&] { QTest::keyClick(panel.get(), Qt::Key_Space); },
        [&] { panel->close(); },
    };
    for (std::size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        preview(path);
        ASSERT_TRUE(panel->isVisible());
        closers[i]();
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(model->qlURL());
    }
}

TEST_F(PreviewPanelTest, FollowsTheModelToAnotherFileAndAway)
{
    const QString a = write(QStringLiteral("a.txt"), "from a\n");
    const QString b = write(QStringLiteral("b.txt"), "from b\n");
    preview(a);
    EXPECT_EQ(panel->text(), QStringLiteral("from a"));
    preview(b);
    EXPECT_EQ(panel->text(), QStringLiteral("from b"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("b.txt"));
    model->setQlURL(std::nullopt);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PreviewPanelTest, ANameThatIsNotUtf8PreviewsItsRealFile)
{
    // Each file's name holds the byte 0xFF; a path made from the name as text names nothing.
    const std::string root = QFile::encodeName(temp.path()).toStdString();
    const auto writeRaw = [&](const std::string& name, const QByteArray& bytes) {
        QFile f;
        const int fd = ::open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_TRUE(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write(bytes);
    };
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    writeRaw("photo\xff.png", png);
    writeRaw("notes\xff.txt", "first\nsecond\n");
    writeRaw("data\xff.bin", QByteArray(5000, '\0') + QByteArray("\x01\x02", 2));
    auto tree = makeTree(dir(root, {file("photo\xff.png", 4096), file("notes\xff.txt", 4096),
                                    file("data\xff.bin", 8192)}));
    model->open(std::make_shared<ScanResult>(tree, temp.path(), std::nullopt, 0, 0, QStringLiteral("t")));
    world.scheduler.advance(1);

    const auto look = [&](const char* name) {
        model->setQlURL(std::nullopt);
        model->navigator().setHovered(HoverTarget::node(child(tree->root(), name)));
        model->quickLook();
        ASSERT_TRUE(model->qlURL());
        EXPECT_EQ(FileUrl::toNative(*model->qlURL()), root + "/" + name);
    };
    look("photo\xff.png");
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::image);
    EXPECT_EQ(panel->image().size(), QSize(40, 20));
    EXPECT_EQ(panel->image().pixelColor(5, 5), QColor(20, 160, 60));

    look("notes\xff.txt");
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::text);
    EXPECT_EQ(panel->text(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("notes\uFFFD.txt"));

    look("data\xff.bin");
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::info);
    struct stat st {};
    ASSERT_EQ(::stat((root + "/data\xff.bin").c_str(), &st), 0);
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(st.st_mtime);
    ASSERT_EQ(panel->details().size(), 4);
    EXPECT_EQ(panel->details()[1], Fmt::size(8192));   // the size the scan gave it
    EXPECT_EQ(panel->details()[3], QStringLiteral("Modified ") + QLocale().toString(modified, QLocale::ShortFormat));
}
