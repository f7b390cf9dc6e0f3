#pragma once

#include "Model/tree/FileTypes.h"

#include <QWidget>

#include <optional>

class AppModel;
class NodeList;
class PillButton;
class QLabel;

// The legend of the chart coloured by type, at the sidebar's foot: the folder at the chart's
// centre broken down by kind (a row each, with its colour, bytes and files), a click on a
// row choosing that kind so that everything else dims, and then the largest files of that
// kind, which can be dragged onto the collector one by one or collected all at once.
class TypesPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int listed = 50;
    static constexpr int rowHeight = 22;

    TypesPanel(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    NodeList* list() const { return list_; }
    PillButton* collectAllButton() const { return collectAll_; }
    // The kind of the legend's row at `y` (the panel's own coordinates), if any.
    std::optional<FileType> rowAt(double y) const;
    // The height the panel wants for its width: more while a kind is chosen.
    int wantedHeight() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    double rowsTop() const;

    AppModel& model_;
    QLabel* heading_;
    QLabel* listHeading_;
    NodeList* list_;
    PillButton* collectAll_;
};
