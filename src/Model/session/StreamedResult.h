#pragma once
// A scan read from a stream (a server's, or one made as administrator), once finished: encoded
// for the store off the window's thread, as a finished walk is, then handed back on it.

#include "Model/base/DesktopServices.h"
#include "Model/store/ScanStore.h"
#include "Model/walk/ScanResult.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace StreamedResult {

// `then` runs on the window's thread with the encoding, unless `owner` or the model (`alive`)
// has gone meanwhile.
inline void encode(Scheduler& scheduler, QObject* owner, std::shared_ptr<bool> alive, std::shared_ptr<ScanResult> result,
                   std::function<void(ScanStore::Encoded)> then)
{
    QPointer<QObject> self(owner);
    scheduler.background([self, alive = std::move(alive), result = std::move(result), then = std::move(then), &scheduler] {
        ScanStore::Encoded encoded = ScanStore::encode(*result);
        scheduler.post([self, alive, then, encoded = std::move(encoded)]() mutable {
            if (*alive && self)
                then(std::move(encoded));
        });
    });
}

} // namespace StreamedResult
