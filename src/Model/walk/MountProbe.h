#pragma once
// What only a mount's own file system can tell about it: whether its mount point is a
// folder, and how big and how full it is. A dead network server or a sleeping disk keeps
// `stat` and `statvfs` blocked in the kernel for minutes, so each mount point is asked on
// a thread of its own and the asker waits a limited time. A call stuck in the kernel is
// left behind on its thread, and that mount point is not asked again until it returns.

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace MountProbe {

// How long a mount point has to answer: ample for a disk that spins up, short enough
// that the list does not seem stuck.
inline constexpr std::chrono::milliseconds answerLimit{2000};

struct Space {
    std::int64_t total = 0;       // used + available: blocks kept for root count as used
    std::int64_t available = 0;
};

struct Answer {
    bool isFolder = false;        // a file bind-mounted over a file is no volume
    std::optional<Space> space;   // none when `statvfs` failed
};

// The answers for the mount points, in their order; none for a mount point that did not
// answer within `limit` of being asked. A mount point still busy with an earlier
// question is not asked again: its answer is awaited only until that question's own
// limit, which for a mount point already known to hang has passed. An answer that came
// after its askers gave up is the answer of the next call.
std::vector<std::optional<Answer>> ask(const QStringList& mountPoints, std::chrono::milliseconds limit = answerLimit);

// The mount points asked that have not answered yet, in no particular order.
QStringList unanswered();

} // namespace MountProbe
