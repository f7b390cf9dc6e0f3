#pragma once
// The mounted volumes the disks screen lists, read again when the mounts change. A list that
// may keep its reader waiting is read on a background thread, one read at a time.

#include "Model/base/Observable.h"
#include "Model/session/Services.h"
#include "Model/walk/Volumes.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class VolumeList : public Observable {
    Q_OBJECT
public:
    VolumeList(Scheduler& scheduler, std::function<std::vector<VolumeInfo>()> load, VolumeListing listing,
               QObject* parent = nullptr);

    const std::vector<VolumeInfo>& all() const { return volumes_; }
    // The volume mounted at `path`, when one is.
    std::optional<VolumeInfo> at(const QString& path) const;
    // Whether a read of the list is under way.
    bool loading() const { return load_ != Load::idle; }
    // How the list is read, for a walk that reads it itself.
    const std::function<std::vector<VolumeInfo>()>& reader() const { return reader_; }

    // Reads the list again; asked while a read runs, it reads again after it, since the
    // running one may have read the mount table before the change.
    void refresh();
    // A list read elsewhere (right after a walk) takes the place of this one.
    void set(std::vector<VolumeInfo> volumes);
    // Runs `then` once, when the read under way has brought its list.
    void whenListed(std::function<void()> then) { whenListed_ = std::move(then); }

Q_SIGNALS:
    void changed();

private:
    void listed(std::vector<VolumeInfo> volumes);

    enum class Load { idle, running, runAgain };
    Scheduler& scheduler_;
    std::function<std::vector<VolumeInfo>()> reader_;
    VolumeListing listing_;
    std::vector<VolumeInfo> volumes_;
    Load load_ = Load::idle;
    std::function<void()> whenListed_;
};
