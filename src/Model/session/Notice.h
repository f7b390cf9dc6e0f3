#pragma once
// The notice at the foot of the window: one line at a time, gone after its seconds.

#include "Model/base/DesktopServices.h"
#include "Model/base/Observable.h"

#include <QString>

#include <memory>
#include <optional>

class Notice : public Observable {
    Q_OBJECT
public:
    explicit Notice(Scheduler& scheduler, QObject* parent = nullptr) : Observable(parent), scheduler_(scheduler) {}
    ~Notice() override;

    const std::optional<QString>& text() const { return text_; }
    // Shows `message` for `seconds`, in the place of the one shown.
    void flash(const QString& message, double seconds);

Q_SIGNALS:
    void textChanged();

private:
    Scheduler& scheduler_;
    std::optional<QString> text_;
    std::shared_ptr<Cancellable> clearing_;
};
