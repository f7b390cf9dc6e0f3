#include "Views/collector/CollectConfirm.h"

#include "Model/deletion/Collector.h"

#include <QCoreApplication>
#include <QMessageBox>

CollectConfirm::CollectConfirm(Collector& collector, QWidget* window)
    : QObject(window), collector_(collector), window_(window)
{
    ask_ = [this](const QString& question) {
        return QMessageBox::question(window_, QCoreApplication::translate("CollectConfirm", "Collect Every Copy?"), question)
            == QMessageBox::Yes;
    };
    // Queued: the question is asked once the route that collected has returned, and a part
    // that asks on its own (the duplicates list) has answered first.
    connect(&collector_, &Collector::questionChanged, this, &CollectConfirm::askWaiting, Qt::QueuedConnection);
}

void CollectConfirm::askWaiting()
{
    if (asking_)
        return;
    asking_ = true;
    while (const CollectQuestion* q = collector_.question())
        collector_.answer(ask_(q->text));
    asking_ = false;
}
