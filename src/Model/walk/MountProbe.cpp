#include "Model/walk/MountProbe.h"

#include <QByteArray>
#include <QFile>

#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace MountProbe {

namespace {

using Clock = std::chrono::steady_clock;

// One question to one mount point. The thread asking the kernel and every caller waiting
// for the answer share it; `lock` guards `answer` and `done`.
struct Question {
    QByteArray mountPoint;
    Clock::time_point askedAt;
    std::chrono::milliseconds limit{0};
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    std::optional<Answer> answer;
};

// The questions still waiting for the kernel, and those answered too late for their
// askers, whose answers go to the next one; by mount point.
struct Pending {
    std::mutex lock;
    std::map<QByteArray, std::shared_ptr<Question>> questions;
};

// Never destroyed: a thread stuck in the kernel may come back while the process exits.
Pending& pending()
{
    static auto* p = new Pending;
    return *p;
}

std::int64_t clampedBytes(__int128 bytes)
{
    return bytes > std::numeric_limits<std::int64_t>::max() ? std::numeric_limits<std::int64_t>::max()
                                                            : std::int64_t(bytes);
}

// The two calls that reach the mount's file system; either may block for minutes.
Answer probe(const QByteArray& mountPoint)
{
    Answer answer;
    struct stat st;
    answer.isFolder = ::stat(mountPoint.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    struct statvfs vfs;
    if (answer.isFolder && ::statvfs(mountPoint.constData(), &vfs) == 0) {
        const __int128 unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
        const __int128 used = __int128(vfs.f_blocks) - __int128(vfs.f_bfree);
        answer.space = Space{clampedBytes((used + __int128(vfs.f_bavail)) * unit),
                             clampedBytes(__int128(vfs.f_bavail) * unit)};
    }
    return answer;
}

void settle(const std::shared_ptr<Question>& q, std::optional<Answer> answer)
{
    {
        std::lock_guard guard(q->lock);
        q->answer = std::move(answer);
        q->done = true;
    }
    q->answered.notify_all();
    // A mount that answers, only slowly, is listed from the next load on.
    if (Clock::now() > q->askedAt + q->limit)
        return;
    Pending& p = pending();
    std::lock_guard guard(p.lock);
    if (auto it = p.questions.find(q->mountPoint); it != p.questions.end() && it->second == q)
        p.questions.erase(it);
}

bool isDone(Question& q)
{
    std::lock_guard guard(q.lock);
    return q.done;
}

// The question in flight for the mount point, or one answered late, or else a new one put
// to the kernel on a thread of its own.
std::shared_ptr<Question> questionFor(const QString& mountPoint, std::chrono::milliseconds limit)
{
    const QByteArray native = QFile::encodeName(mountPoint);
    Pending& p = pending();
    std::shared_ptr<Question> q;
    {
        std::lock_guard guard(p.lock);
        std::shared_ptr<Question>& slot = p.questions[native];
        if (slot) {
            q = slot;
            if (isDone(*q))
                p.questions.erase(native);
            return q;
        }
        slot = q = std::make_shared<Question>();
        q->mountPoint = native;
        q->askedAt = Clock::now();
        q->limit = limit;
    }
    try {
        std::thread([q] { settle(q, probe(q->mountPoint)); }).detach();
    } catch (const std::system_error&) {
        settle(q, std::nullopt);   // no thread to spare: no answer this time
    }
    return q;
}

std::optional<Answer> awaitAnswer(Question& q)
{
    std::unique_lock guard(q.lock);
    q.answered.wait_until(guard, q.askedAt + q.limit, [&] { return q.done; });
    return q.done ? q.answer : std::nullopt;   // a late answer counts when it is there
}

} // namespace

std::vector<std::optional<Answer>> ask(const QStringList& mountPoints, std::chrono::milliseconds limit)
{
    // Every question is out before any answer is awaited, so the limits run side by side.
    std::vector<std::shared_ptr<Question>> questions;
    questions.reserve(std::size_t(mountPoints.size()));
    for (const QString& m : mountPoints)
        questions.push_back(questionFor(m, limit));
    std::vector<std::optional<Answer>> answers;
    answers.reserve(questions.size());
    for (const auto& q : questions)
        answers.push_back(awaitAnswer(*q));
    return answers;
}

QStringList unanswered()
{
    Pending& p = pending();
    std::lock_guard guard(p.lock);
    QStringList out;
    for (const auto& [mountPoint, question] : p.questions)
        if (!isDone(*question))
            out << QFile::decodeName(mountPoint);
    return out;
}

} // namespace MountProbe
