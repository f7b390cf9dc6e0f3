#include "Model/session/Notice.h"

#include <QPointer>

Notice::~Notice()
{
    // The task holds the notice weakly; stopping it here only saves work.
    if (clearing_)
        clearing_->cancel();
}

void Notice::flash(const QString& message, double seconds)
{
    if (clearing_)
        clearing_->cancel();
    assign(text_, std::optional(message), &Notice::textChanged);
    QPointer<Notice> self(this);
    clearing_ = scheduler_.after(seconds, [self] {
        if (self)
            self->assign(self->text_, std::optional<QString>(), &Notice::textChanged);
    });
}
