/*
 * Drives a tool window that follows the model's preview URL. A change of that URL runs `sync`,
 * which hides the panel when there is none and otherwise lets `load` choose a mode, image, text or
 * info, and fill the state that belongs to it. `paintEvent` then draws the image or the info lines
 * from that state, while text is left to a child text view. Closing runs the other way:
 * `closeEvent` clears the URL in the model, so that window and model agree that nothing is
 * previewed.
 */
#include "Views/PreviewPanel.h"

#include "Model/AppModel.h"
#include "Model/Format.h"
#include "Views/Style.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <sys/stat.h>

namespace {

constexpr int margin = 16;
constexpr qint64 maxTextBytes = 512 * 1024;   // enough for 200 lines of any sane text
constexpr int maxImageSide = 4096;            // huge images are decoded smaller

// The node of the scan on screen with this path, also inside collected items.
const FSNode* findNode(const FSNode* from, const QString& path)
{
    const QString base = from->path();
    if (path == base)
        return from;
    // The slash keeps a root /data from claiming /database/x; a root that already ends in one,
    // such as /, is used as it is.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return nullptr;
    const FSNode* node = from;
    // From /data, the path /data/music/a.ogg looks for music and then a.ogg, each among the
    // children of the node reached before. Empty parts are skipped, so a doubled or trailing slash
    // does no harm, and a name without a match ends the search with null.
    for (const QString& part : path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const FSNode* next = nullptr;
        for (const FSNode* c : node->children())
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

QStringList firstLines(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The split turns "a\nb\n" into a, b and an empty string. With a count of 2 the cut drops that
    // third piece; with a larger count it is removed as the last line.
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

// A sheet with a folded corner, for items the desktop has no icon for.
void drawDocument(QPainter& p, const QRectF& box)
{
    // The proportions come from the box's height alone: the 96 by 112 box that `paintEvent` passes
    // gives a sheet about 87 wide with a fold of about 24.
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

PreviewPanel::PreviewPanel(AppModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model), textView_(new QPlainTextEdit(this))
{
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

    connect(&model_, &AppModel::qlURLChanged, this, &PreviewPanel::sync);
    // A URL may be set in the model before the panel exists, and the signal only tells of later
    // changes, so the state is read once here.
    sync();
}

QString PreviewPanel::text() const
{
    switch (mode_) {
    case Mode::text: return textView_->toPlainText();
    case Mode::info: return details_.join(QLatin1Char('\n'));
    default: return {};
    }
}

void PreviewPanel::sync()
{
    const auto& url = model_.qlURL();
    if (!url) {
        hide();
        return;
    }
    load(url->toLocalFile());
    // The default size is given only once, so a size the user has chosen survives later previews.
    // `load` has by then placed the text view by the older size; `resizeEvent` places it again.
    if (!sized_) {
        resize(640, 480);
        sized_ = true;
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

std::int64_t PreviewPanel::sizeOf(const QString& path) const
{
    // A scanned item shows the size the chart gives it; anything else its allocated size.
    if (const auto& current = model_.current()) {
        if (const FSNode* n = findNode(current->root(), path))
            return n->size();
        // Each collected node is searched as a tree of its own, as it need not be found below the
        // root.
        for (const FSNode* c : model_.collector())
            if (const FSNode* n = findNode(c, path))
                return n->size();
    }
    struct stat st {};
    // st_blocks counts units of 512 bytes whatever the file system's block size, so 8 blocks are
    // 4096 bytes. As this is lstat, a symbolic link is measured itself and not its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return std::int64_t(st.st_blocks) * 512;
    return QFileInfo(path).size();
}

void PreviewPanel::load(const QString& path)
{
    path_ = path;
    // What the previous item left is cleared before a mode is chosen, because the branches below
    // return early and fill only their own part.
    image_ = QImage();
    details_.clear();
    textView_->clear();
    textView_->hide();
    const QFileInfo info(path);
    setWindowTitle(info.fileName().isEmpty() ? path : info.fileName());

    const QMimeDatabase mimes;
    const QMimeType mime = mimes.mimeTypeForFile(info);
    if (info.isFile()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            // An image of 8000 by 2000 is decoded at 4096 by 1024. When the format does not tell
            // its size beforehand, the size is invalid and the image is decoded whole.
            const QSize natural = reader.size();
            if (natural.isValid() && std::max(natural.width(), natural.height()) > maxImageSide)
                reader.setScaledSize(natural.scaled(maxImageSide, maxImageSide, Qt::KeepAspectRatio));
            image_ = reader.read();
        }
        // A file that looked readable but failed to decode leaves the image null and goes on to
        // the text and info cases.
        if (!image_.isNull()) {
            mode_ = Mode::image;
            update();
            return;
        }
        if (mime.name().startsWith(QLatin1String("text/")) || mime.inherits(QStringLiteral("text/plain"))) {
            textView_->setPlainText(firstLines(path, maxLines).join(QLatin1Char('\n')));
            textView_->setGeometry(rect().adjusted(margin, margin, -margin, -margin));
            textView_->show();
            mode_ = Mode::text;
            update();
            return;
        }
    }

    mode_ = Mode::info;
    // The name has to come first, as `paintEvent` draws entry 0 as the title. An item that does
    // not exist gets no date, so there are three or four entries.
    details_ << (info.fileName().isEmpty() ? path : info.fileName());
    details_ << Fmt::size(sizeOf(path));
    details_ << (info.isDir() ? QStringLiteral("Folder") : mime.comment());
    if (info.exists())
        details_ << QStringLiteral("Modified ") + QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    update();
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
        // In an area of 608 by 448, an image of 1200 by 600 is shown at 608 by 304.
        if (shown.width() > area.width() || shown.height() > area.height())
            shown = shown.scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), shown);
        target.moveCenter(area.center());
        p.drawImage(target, image_);
        return;
    }
    if (mode_ != Mode::info)
        return;

    const int iconSide = 128;
    // One title line of 26 and up to three lines of 20, which matches the four entries `load` can
    // add.
    const int textHeight = 26 + 3 * 20;
    // Icon, gap and text are centred as one block: an area 448 high leaves 214 over, so 107 above.
    // In a lower window the block starts at the area's top and runs over the bottom instead.
    const int top = area.top() + std::max(0, (area.height() - iconSide - 20 - textHeight) / 2);
    const QRect iconBox(area.center().x() - iconSide / 2, top, iconSide, iconSide);
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path_));
    const QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(iconSide, iconSide);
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

void PreviewPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Escape) {
        // Goes through `closeEvent`, so the keys end the preview just as the window's close button
        // does.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewPanel::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Without this the model would go on holding a preview whose window is gone.
    model_.setQlURL(std::nullopt);
}
