#include "Views/sidebar/PreviewPanel.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Views/controls/Style.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFontDatabase>
#include <QImageReader>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int margin = 16;
constexpr qint64 maxTextBytes = 512 * 1024;   // enough for 200 lines of any sane text
constexpr int maxImageSide = 4096;            // huge images are decoded smaller

QStringList firstLines(QIODevice& file, int count)
{
    const QString text = QString::fromUtf8(file.read(maxTextBytes));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > count)
        lines = lines.mid(0, count);
    else if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();   // the newline that ends the file starts no line
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// The desktop's icon for a type; the generic file or folder icon when the theme has none.
QIcon iconFor(const QMimeType& mime, bool folder)
{
    const QFileIconProvider provider;
    if (folder)
        return provider.icon(QFileIconProvider::Folder);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

// A sheet with a folded corner, for items the desktop has no icon for.
void drawDocument(QPainter& p, const QRectF& box)
{
    const double h = box.height(), w = h * 0.78, fold = w * 0.28;
    const QRectF r(box.center().x() - w / 2, box.top(), w, h);
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(QPen(white(0.35), 2));
    p.setBrush(white(0.08));
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

} // namespace

// What a read of an item found: an image, the first lines of a text, or else its type and date.
struct PreviewPanel::Contents {
    QString mimeName;
    QImage image;
    std::optional<QStringList> lines;
    std::optional<std::int64_t> modifiedMs;   // since the epoch; none when the item could not be reached
    bool folder = false;
};

// Where the reads running in the background hand their results to the panel. A read stuck in
// the kernel keeps its thread for good, so reads are never waited for: the panel only
// withdraws from this box when it goes, and a read that ends later finds no one to tell.
struct PreviewPanel::Mailbox {
    std::mutex mutex;
    PreviewPanel* panel = nullptr;
};

PreviewPanel::PreviewPanel(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model), mailbox_(std::make_shared<Mailbox>()),
      textView_(new QPlainTextEdit(this))
{
    mailbox_->panel = this;
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qcolor(Palette::bg));
    palette.setColor(QPalette::Base, qcolor(Palette::bg));
    palette.setColor(QPalette::Text, qcolor(Palette::text));
    setPalette(palette);

    // The panel keeps the keyboard, so Space and Escape always reach it.
    textView_->setReadOnly(true);
    textView_->setFocusPolicy(Qt::NoFocus);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    textView_->setFont(mono);
    textView_->setPalette(palette);
    textView_->hide();

    connect(&model_, &AppModel::previewedChanged, this, &PreviewPanel::sync);
    sync();
}

QString PreviewPanel::text() const
{
    switch (mode_) {
    case Mode::text: return textView_->toPlainText();
    case Mode::loading:
    case Mode::info: return details_.join(QLatin1Char('\n'));
    default: return {};
    }
}

void PreviewPanel::sync()
{
    const FSNode* node = model_.previewed();
    const std::optional<FoldedItem>& folded = model_.previewedFolded();
    if (!node && !folded) {
        ++generation_;   // a read still running is for an item no longer previewed
        const bool hadKeyboard = isActiveWindow();
        hide();
        // The keyboard goes back to the window, to the part that had it before.
        if (hadKeyboard && parentWidget()) {
            parentWidget()->window()->activateWindow();
            if (returnFocus_)
                returnFocus_->setFocus(Qt::ActiveWindowFocusReason);
        }
        return;
    }
    if (QWidget* keyboard = QApplication::focusWidget(); keyboard && keyboard != this && !isAncestorOf(keyboard))
        returnFocus_ = keyboard;
    if (node)
        load(node->nativePath(), node->displayName(), node->size(), node->isDir());
    else
        load(folded->path, folded->name, folded->size, std::nullopt);
    if (!sized_) {
        resize(640, 480);
        sized_ = true;
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

QString PreviewPanel::path() const { return QFile::decodeName(QByteArray::fromStdString(path_)); }

namespace {

// Everything is read through the path's bytes (POSIX calls and a descriptor), so a name
// that is not UTF-8 previews like any other. Runs off the window's thread: any call here
// may wait on the disk for as long as the disk takes.
PreviewPanel::Contents readItem(const std::string& path, const QString& name, std::optional<bool> knownFolder)
{
    PreviewPanel::Contents contents;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const bool folder = knownFolder.value_or(exists && S_ISDIR(st.st_mode));
    contents.folder = folder;
    if (exists)
        contents.modifiedMs = std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
    const QMimeDatabase mimes;
    QMimeType mime = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QFile file;
    if (!folder && exists && S_ISREG(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            ::close(fd);
    }
    if (file.isOpen()) {
        mime = mimes.mimeTypeForFileNameAndData(name, &file);
        file.seek(0);
        QImageReader reader(&file);
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            const QSize natural = reader.size();
            if (natural.isValid() && std::max(natural.width(), natural.height()) > maxImageSide)
                reader.setScaledSize(natural.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio));
            contents.image = reader.read();
        }
        if (contents.image.isNull()
            && (mime.name().startsWith(QLatin1String("text/")) || mime.inherits(QStringLiteral("text/plain")))) {
            file.seek(0);
            contents.lines = firstLines(file, PreviewPanel::maxLines);
        }
    }
    contents.mimeName = mime.name();
    return contents;
}

QString kindOf(const QMimeType& mime, bool folder) { return folder ? QCoreApplication::translate("PreviewPanel", "Folder") : mime.comment(); }

} // namespace

PreviewPanel::~PreviewPanel()
{
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->panel = nullptr;
}

// Shows at once what the tree knows of the item, and reads the rest in the background.
void PreviewPanel::load(std::string path, QString name, std::int64_t size, std::optional<bool> folder)
{
    const std::uint64_t generation = ++generation_;
    path_ = std::move(path);
    name_ = std::move(name);
    sizeText_ = Fmt::size(size);
    folder_ = folder.value_or(false);
    image_ = QImage();
    textView_->clear();
    textView_->hide();
    setWindowTitle(name_);

    const QMimeType guess = QMimeDatabase().mimeTypeForFile(name_, QMimeDatabase::MatchExtension);
    mode_ = Mode::loading;
    icon_ = iconFor(guess, folder_);
    details_ = QStringList{name_, sizeText_, kindOf(guess, folder_), tr("Loading\u2026")};
    update();

    const auto reading = [mailbox = mailbox_, generation, path = path_, name = name_, folder] {
        Contents contents = readItem(path, name, folder);
        const std::lock_guard lock(mailbox->mutex);
        if (PreviewPanel* panel = mailbox->panel)
            QMetaObject::invokeMethod(
                panel, [panel, generation, contents = std::move(contents)] { panel->present(generation, contents); },
                Qt::QueuedConnection);
    };
    try {
        std::thread(reading).detach();
    } catch (const std::system_error&) {
        present(generation, Contents{.folder = folder_});   // no thread to spare: the item shows as unreachable
    }
}

void PreviewPanel::present(std::uint64_t generation, const Contents& contents)
{
    if (generation != generation_)
        return;   // read for an item no longer previewed
    folder_ = contents.folder;
    if (!contents.image.isNull()) {
        image_ = contents.image;
        mode_ = Mode::image;
    } else if (contents.lines) {
        textView_->setPlainText(contents.lines->join(QLatin1Char('\n')));
        textView_->setGeometry(rect().adjusted(margin, margin, -margin, -margin));
        textView_->show();
        mode_ = Mode::text;
    } else {
        const QMimeType mime = QMimeDatabase().mimeTypeForName(contents.mimeName);
        mode_ = Mode::info;
        icon_ = iconFor(mime, folder_);
        details_ = QStringList{name_, sizeText_, kindOf(mime, folder_)};
        if (contents.modifiedMs) {
            const QDateTime modified = QDateTime::fromMSecsSinceEpoch(*contents.modifiedMs);
            details_ << tr("Modified %1").arg(QLocale().toString(modified, QLocale::ShortFormat));
        }
    }
    update();
    Q_EMIT loaded();
}

void PreviewPanel::resizeEvent(QResizeEvent*)
{
    textView_->setGeometry(rect().adjusted(margin, margin, -margin, -margin));
}

void PreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = rect().adjusted(margin, margin, -margin, -margin);
    if (mode_ == Mode::image) {
        // Scaled down to fit, never up beyond its own size.
        QSize shown = image_.size();
        if (shown.width() > area.width() || shown.height() > area.height())
            shown = shown.scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), shown);
        target.moveCenter(area.center());
        p.drawImage(target, image_);
        return;
    }
    if (mode_ != Mode::info && mode_ != Mode::loading)
        return;

    const int iconSide = 128;
    const int textHeight = 26 + 3 * 20;
    const int top = area.top() + std::max(0, (area.height() - iconSide - 20 - textHeight) / 2);
    const QRect iconBox(area.center().x() - iconSide / 2, top, iconSide, iconSide);
    const QPixmap pixmap = icon_.isNull() ? QPixmap() : icon_.pixmap(iconSide, iconSide);
    if (!pixmap.isNull())
        p.drawPixmap(iconBox, pixmap);
    else
        drawDocument(p, QRectF(iconBox).adjusted(16, 8, -16, -8));

    int y = iconBox.bottom() + 20;
    for (int i = 0; i < details_.size(); ++i) {
        const bool title = i == 0;
        p.setFont(systemFont(title ? 16 : 13, title ? QFont::DemiBold : QFont::Normal));
        p.setPen(qcolor(title ? Palette::text : Palette::dim));
        const int h = title ? 26 : 20;
        const QFontMetrics fm(p.font());
        p.drawText(QRect(area.left(), y, area.width(), h), Qt::AlignHCenter | Qt::AlignVCenter,
                   fm.elidedText(details_[i], Qt::ElideMiddle, area.width()));
        y += h;
    }
}

// Escape is also the window's shortcut, which a tool window shares with its parent: the
// panel claims it, so that it closes the panel instead of zooming the chart out.
bool PreviewPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void PreviewPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewPanel::closeEvent(QCloseEvent* event)
{
    event->accept();
    model_.preview(nullptr);
}
