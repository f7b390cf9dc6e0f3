#pragma once
// The preview window: a separate tool window that previews the model's `previewed` node.

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <string>

class AppModel;
class FSNode;
class QPlainTextEdit;

// Shows while the model previews a node and hides when it stops; closing it by any means
// (the window's close button, Space, Escape) ends the model's preview. It previews an image
// scaled to fit, the first lines of a text file, or else a large icon with the item's
// name, the size the scan gave it, its type and modification date. The title is its name.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLines = 200;

    enum class Mode { none, image, text, info };

    explicit PreviewPanel(AppModel& model, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // The path previewed, as text (its bytes may not be UTF-8).
    QString path() const;
    // What is shown: the text's lines, the image, or the info lines (name, size, type, date).
    QString text() const;
    QImage image() const { return image_; }
    QStringList details() const { return details_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void sync();
    // The widget of the window that had the keyboard before the panel took it.
    QPointer<QWidget> returnFocus_;
    void load(const FSNode& node);

    AppModel& model_;
    Mode mode_ = Mode::none;
    std::string path_;   // the file system's own bytes
    QImage image_;
    QIcon icon_;
    QStringList details_;
    QPlainTextEdit* textView_;
    bool sized_ = false;
};
