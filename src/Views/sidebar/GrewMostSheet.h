#pragma once

#include <QDialog>

class AppModel;
class QVBoxLayout;

// "Grew Most": the largest growths anywhere in the scan on screen since its previous scan,
// each with its path, its change and the item's buttons. Follows the model while open.
class GrewMostSheet : public QDialog {
    Q_OBJECT
public:
    GrewMostSheet(AppModel& model, QWidget* parent);

private:
    void rebuild();

    AppModel& model_;
    QVBoxLayout* rows_;
};
