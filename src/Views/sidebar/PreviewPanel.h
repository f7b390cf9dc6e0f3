#pragma once
// The preview window: a separate tool window that previews the model's `previewed` node, or
// the item the scan folded that the model previews by its path.

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class AppModel;
class FSNode;
class QPlainTextEdit;

// Shows while the model previews a node and hides when it stops; closing it by any means
// (the window's close button, Space, Escape) ends the model's preview. It previews an image
// scaled to fit, the first lines of a text file, or else a large icon with the item's
// name, the size the scan gave it, its type and modification date. The title is its name.
// The item is read in the background, so a disk or a mount that does not answer never
// holds up the window: until the read ends, the panel shows what the tree knows (name,
// size, kind) and says it is loading.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLines = 200;

    enum class Mode { none, loading, image, text, info };

    explicit PreviewPanel(AppModel& model, QWidget* parent = nullptr);
    ~PreviewPanel() override;

    Mode mode() const { return mode_; }
    // The path previewed, as text (its bytes may not be UTF-8).
    QString path() const;
    // What is shown: the text's lines, the image, or the info lines (name, size, type, date;
    // while loading: name, size, kind and "Loading…").
    QString text() const;
    QImage image() const { return image_; }
    QStringList details() const { return details_; }

    // A read made in the background, and where it hands its result to the window.
    struct Contents;
    struct Mailbox;

Q_SIGNALS:
    // The previewed item's contents are shown: its read has ended.
    void loaded();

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
    // `folder`: what the tree says the item is; nothing for a folded item, whose kind the
    // read learns from the disk.
    void load(std::string path, QString name, std::int64_t size, std::optional<bool> folder);
    void present(std::uint64_t generation, const Contents& contents);

    AppModel& model_;
    // Shared with the reads still running, which may outlive the panel (stuck on a mount).
    std::shared_ptr<Mailbox> mailbox_;
    std::uint64_t generation_ = 0;   // counts the items previewed; a read of an older one is dropped
    Mode mode_ = Mode::none;
    std::string path_;   // the file system's own bytes
    QString name_;
    QString sizeText_;   // the size the chart gives the item
    bool folder_ = false;
    QImage image_;
    QIcon icon_;
    QStringList details_;
    QPlainTextEdit* textView_;
    bool sized_ = false;
};
