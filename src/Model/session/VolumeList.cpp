/*
 * Keeps the list of volumes, read either directly or on a background thread. refresh() starts a
 * background read, whose result is posted back to listed(), and load_ makes sure that reads do not
 * overlap.
 */
#include "Model/session/VolumeList.h"

#include <QPointer>

#include <algorithm>
#include <utility>

VolumeList::VolumeList(Scheduler& scheduler, std::function<std::vector<VolumeInfo>()> load, VolumeListing listing,
                       QObject* parent)
    : Observable(parent), scheduler_(scheduler), reader_(std::move(load)), listing_(listing)
{
}

std::optional<VolumeInfo> VolumeList::at(const QString& path) const
{
    auto it = std::find_if(volumes_.begin(), volumes_.end(), [&](const VolumeInfo& v) { return v.path == path; });
    if (it == volumes_.end())
        return std::nullopt;
    return *it;
}

void VolumeList::refresh()
{
    if (listing_ == VolumeListing::atHand) {
        set(reader_());
        return;
    }
    if (load_ != Load::idle) {
        // Further calls during one read collapse into a single extra read.
        load_ = Load::runAgain;
        return;
    }
    load_ = Load::running;
    // The job captures no bare `this`, as the list may be gone before the result arrives; the
    // reader is copied for the same reason.
    QPointer<VolumeList> self(this);
    Scheduler& scheduler = scheduler_;
    scheduler.background([self, load = reader_, &scheduler] {
        std::vector<VolumeInfo> volumes = load();
        scheduler.post([self, volumes = std::move(volumes)]() mutable {
            if (self)
                self->listed(std::move(volumes));
        });
    });
}

void VolumeList::set(std::vector<VolumeInfo> volumes)
{
    assign(volumes_, std::move(volumes), &VolumeList::changed);
}

void VolumeList::listed(std::vector<VolumeInfo> volumes)
{
    const bool again = load_ == Load::runAgain;
    // Idle is set before the list is stored and the callback runs, so both already see loading()
    // as false.
    load_ = Load::idle;
    set(std::move(volumes));
    // The callback is taken out first, so it runs once and may register another.
    if (auto then = std::exchange(whenListed_, nullptr))
        then();
    if (again)
        refresh();
}
