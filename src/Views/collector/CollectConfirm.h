#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class Collector;

// Puts the collector's questions to the user, one after another, each as a Yes/No message
// box over `window`, and gives the answers back. Whatever route collected the item (the
// chart, a list, the menu, a drop), the question comes here.
class CollectConfirm : public QObject {
    Q_OBJECT
public:
    using Ask = std::function<bool(const QString& question)>;
    CollectConfirm(Collector& collector, QWidget* window);

    // Who answers: a message box unless a test answers.
    void setAsk(Ask ask) { ask_ = std::move(ask); }

private:
    void askWaiting();

    Collector& collector_;
    QPointer<QWidget> window_;
    Ask ask_;
    bool asking_ = false;
};
