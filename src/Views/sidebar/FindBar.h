#pragma once

#include <QWidget>

class AppModel;
class FoldedList;
class NodeList;
class QLabel;
class QLineEdit;

// Find over the map screen: a search field and, below it, the matches largest first with
// their paths and sizes. Up and Down choose a match, Enter zooms to its folder and selects
// it, Escape closes the search. It shows while the model's finder is open.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(AppModel& model, QWidget* mapSpace, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    NodeList* results() const { return results_; }
    QLabel* status() const { return status_; }
    FoldedList* folded() const { return folded_; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void showMatches();
    void showChoice();

    AppModel& model_;
    QLineEdit* field_;
    QLabel* status_;
    NodeList* results_;
    QLabel* foldedHeading_;
    FoldedList* folded_;
};
