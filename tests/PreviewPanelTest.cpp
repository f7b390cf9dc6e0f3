// The preview window follows the model's previewed node: text, images, other items, and
// closing. Each test previews nodes of a tree of real files: scanned, or for files too small
// to get a node of their own in a scan, made to match them.
#include "FakeServices.h"
#include "HangFs.h"
#include "Model/tree/Format.h"
#include "TestTrees.h"
#include "Views/sidebar/PreviewPanel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class PreviewPanelTest : public RealFilesTest {
protected:
    void SetUp() override
    {
        RealFilesTest::SetUp();
        root = QFile::encodeName(temp.path()).toStdString();
        model = world.model();
        panel = std::make_unique<PreviewPanel>(*model);
    }
    // Writes a file by its bytes under the scanned folder ("sub/name" inside a subfolder).
    void write(const std::string& name, const QByteArray& bytes)
    {
        QFile f;
        const int fd = ::open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ASSERT_TRUE(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Scans the folder as the window does.
    void scan()
    {
        model->startScan(temp.path());
        ASSERT_TRUE(world.scheduler.runUntil([&] { return !model->active(); }));
        ASSERT_TRUE(model->current());
    }
    // Shows a tree of the files written: a scan folds files this small into their folder.
    void show(std::vector<Shape> files)
    {
        auto tree = makeTree(dir(root, std::move(files)));
        model->open(std::make_shared<ScanResult>(tree, temp.path(), std::nullopt, 0, 0, QStringLiteral("t")));
    }
    // Previews a node and waits until its contents, read in the background, are shown.
    void look(FSNode* n)
    {
        model->preview(n);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->mode() != PreviewPanel::Mode::loading; }, 10000));
    }
    FSNode* node(std::initializer_list<const char*> names)
    {
        FSNode* n = model->current()->root();
        for (const char* name : names)
            n = n ? child(n, name) : nullptr;
        EXPECT_TRUE(n);
        return n;
    }

    QTemporaryDir temp;
    std::string root;   // the folder's bytes
    FakeWorld world;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<PreviewPanel> panel;
};

QByteArray png(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The longest time the window's thread went without running a 10 ms timer.
class GapMeter {
public:
    GapMeter()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        last_ = std::chrono::steady_clock::now();
        timer_.start();
    }
    std::chrono::milliseconds longest() const { return std::chrono::duration_cast<std::chrono::milliseconds>(longest_); }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::duration longest_{};
};

// Brings a hung mount back after a while, so that a thread stuck on it (the window's, when
// the test fails) comes back and the test ends instead of hanging.
class MountWatchdog {
public:
    MountWatchdog(const HangFs& fs, std::chrono::seconds patience)
        : thread_([this, &fs, patience] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, patience, [this] { return over_; }))
                  fs.release();
          })
    {
    }
    ~MountWatchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread thread_;
};

} // namespace

TEST_F(PreviewPanelTest, ShowsTheFirstLinesOfATextFile)
{
    QByteArray text = "first line\r\nsecond line\n";
    for (int i = 3; i <= 250; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    write("notes.txt", text);
    show({file("notes.txt", 4096)});
    EXPECT_FALSE(panel->isVisible());
    look(node({"notes.txt"}));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("notes.txt"));
    EXPECT_EQ(panel->path(), temp.filePath(QStringLiteral("notes.txt")));
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::text);
    const QStringList lines = panel->text().split('\n');
    ASSERT_EQ(lines.size(), PreviewPanel::maxLines);
    EXPECT_EQ(lines.front(), QStringLiteral("first line"));
    EXPECT_EQ(lines.back(), QStringLiteral("line 200"));
}

TEST_F(PreviewPanelTest, ShowsAnImageScaledToFit)
{
    write("red.png", png(QSize(1200, 300), QColor(200, 30, 40)));   // wider than the window: scaled down
    show({file("red.png", 4096)});
    look(node({"red.png"}));
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::image);
    EXPECT_EQ(panel->image().size(), QSize(1200, 300));
    const QImage shown = panel->grab().toImage();
    const QPoint centre = panel->rect().center();
    EXPECT_EQ(shown.pixelColor(centre), QColor(200, 30, 40));
    // Kept in proportion: the band is a quarter as high as it is wide, so the top is empty.
    EXPECT_NE(shown.pixelColor(centre.x(), 20), QColor(200, 30, 40));
    EXPECT_EQ(shown.pixelColor(20, centre.y()), QColor(200, 30, 40));   // it spans the width
}

TEST_F(PreviewPanelTest, OtherItemsShowNameScannedSizeTypeAndDate)
{
    write("data.bin", QByteArray(100000, '\0') + QByteArray("\x01\x02\xff", 3));
    scan();
    struct stat st {};
    ASSERT_EQ(::stat((root + "/data.bin").c_str(), &st), 0);
    FSNode* data = node({"data.bin"});
    ASSERT_EQ(data->size(), std::int64_t(st.st_blocks) * 512);
    // Grows on disk after the scan: the panel shows the size the chart gives it.
    write("data.bin", QByteArray(300000, '\x01'));
    look(data);
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::info);
    const QStringList details = panel->details();
    ASSERT_EQ(details.size(), 4);
    EXPECT_EQ(details[0], QStringLiteral("data.bin"));
    EXPECT_EQ(details[1], Fmt::size(data->size()));
    EXPECT_FALSE(details[2].isEmpty());
    EXPECT_TRUE(details[3].startsWith(QStringLiteral("Modified ")));
}

TEST_F(PreviewPanelTest, AFolderShowsItsScannedSizeAlsoOnceCollected)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("sub")));
    write("sub/a", QByteArray(3'000'000, 'a'));
    write("b", "b");
    scan();
    FSNode* sub = node({"sub"});
    ASSERT_GE(sub->size(), 3'000'000);
    look(sub);
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::info);
    EXPECT_EQ(panel->details().value(0), QStringLiteral("sub"));
    EXPECT_EQ(panel->details().value(1), Fmt::size(sub->size()));
    EXPECT_EQ(panel->details().value(2), QStringLiteral("Folder"));
    // A collected item is out of the tree and still previews as it was scanned.
    model->collector().collect(sub);
    model->preview(nullptr);
    look(sub);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->details().value(1), Fmt::size(sub->size()));
}

TEST_F(PreviewPanelTest, SpaceEscapeOrClosingClearTheTarget)
{
    write("a.txt", "hello\n");
    show({file("a.txt", 4096)});
    const std::vector<std::function<void()>> closers{
        [&] { QTest::keyClick(panel.get(), Qt::Key_Escape); },
        [&] { QTest::keyClick(panel.get(), Qt::Key_Space); },
        [&] { panel->close(); },
        [&] { model->quickLook(); },
        [&] { model->forget(temp.path()); },   // the tree goes
    };
    for (std::size_t i = 0; i < closers.size(); ++i) {
        SCOPED_TRACE(i);
        model->preview(node({"a.txt"}));
        ASSERT_TRUE(panel->isVisible());
        closers[i]();
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(model->previewed());
    }
}

TEST_F(PreviewPanelTest, FollowsTheModelToAnotherFileAndAway)
{
    write("a.txt", "from a\n");
    write("b.txt", "from b\n");
    show({file("a.txt", 4096), file("b.txt", 4096)});
    look(node({"a.txt"}));
    EXPECT_EQ(panel->text(), QStringLiteral("from a"));
    look(node({"b.txt"}));
    EXPECT_EQ(panel->text(), QStringLiteral("from b"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("b.txt"));
    model->preview(nullptr);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PreviewPanelTest, ANameThatIsNotUtf8PreviewsItsRealFile)
{
    // Each file's name holds the byte 0xFF; a path made from the name as text names nothing.
    write("photo\xff.png", png(QSize(40, 20), QColor(20, 160, 60)));
    write("notes\xff.txt", "first\nsecond\n");
    write("data\xff.bin", QByteArray(5000, '\0') + QByteArray("\x01\x02", 2));
    show({file("photo\xff.png", 4096), file("notes\xff.txt", 4096), file("data\xff.bin", 8192)});

    const auto look = [&](const char* name) {
        model->preview(nullptr);
        model->navigator().setHovered(HoverTarget::node(node({name})));
        model->quickLook();
        ASSERT_TRUE(model->previewed());
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->mode() != PreviewPanel::Mode::loading; }, 10000));
        EXPECT_EQ(model->previewed()->nativePath(), root + "/" + name);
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
    EXPECT_EQ(panel->details()[1], Fmt::size(8192));   // the size the tree gave it
    EXPECT_EQ(panel->details()[3], QStringLiteral("Modified ") + QLocale().toString(modified, QLocale::ShortFormat));
}

TEST_F(PreviewPanelTest, AnItemOnAMountThatHangsShowsLoadingAndTheWindowKeepsRunning)
{
    using namespace std::chrono_literals;
    if (const auto why = HangFs::unavailable())
        GTEST_SKIP() << *why;
    HangFs share(HangFs::Mode::hang);
    ASSERT_TRUE(share.mounted());
    const MountWatchdog watchdog(share, 5s);
    const std::string mount = QFile::encodeName(share.path()).toStdString();
    model->open(std::make_shared<ScanResult>(makeTree(dir(mount, {file("report.txt", 8192)})), share.path(),
                                             std::nullopt, 0, 0, QStringLiteral("t")));
    FSNode* report = node({"report.txt"});

    const GapMeter gaps;
    model->preview(report);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("report.txt"));
    QTest::qWait(300);
    EXPECT_EQ(panel->mode(), PreviewPanel::Mode::loading);
    // What the tree knows, while the mount keeps the rest.
    EXPECT_EQ(panel->details(), (QStringList{QStringLiteral("report.txt"), Fmt::size(8192),
                                             QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(),
                                             QStringLiteral("Loading\u2026")}));
    EXPECT_TRUE(panel->text().contains(QStringLiteral("Loading")));
    QTest::keyClick(panel.get(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(model->previewed());
    QTest::qWait(30);
    EXPECT_LT(gaps.longest(), 100ms);

    // The server comes back: the read of the item no longer previewed is dropped, and a new
    // preview shows what the mount now answers (no such file: no date).
    share.release();
    EXPECT_FALSE(QTest::qWaitFor([&] { return panel->mode() != PreviewPanel::Mode::loading; }, 300));
    look(report);
    ASSERT_EQ(panel->mode(), PreviewPanel::Mode::info);
    EXPECT_EQ(panel->details().size(), 3);
}
