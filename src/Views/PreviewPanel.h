#pragma once
// The Quick Look window: a separate tool window that previews the model's `qlURL`.

#include <QImage>
#include <QStringList>
#include <QWidget>

class AppModel;
class QPlainTextEdit;

// Shows while `qlURL` is present and hides when it goes; closing it by any means (the
// window's close button, Space, Escape) sets `qlURL` to nothing. It previews an image
// scaled to fit, the first lines of a text file, or else a large icon with the item's
// name, size, type and modification date. The title is the file's name.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLines = 200;

    enum class Mode { none, image, text, info };

    explicit PreviewPanel(AppModel& model, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    QString path() const { return path_; }
    // What is shown: the text's lines, the image, or the info lines (name, size, type, date).
    QString text() const;
    QImage image() const { return image_; }
    QStringList details() const { return details_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void sync();
    void load(const QString& path);
    std::int64_t sizeOf(const QString& path) const;

    AppModel& model_;
    Mode mode_ = Mode::none;
    QString path_;
    QImage image_;
    QStringList details_;
    QPlainTextEdit* textView_;
    bool sized_ = false;
};
