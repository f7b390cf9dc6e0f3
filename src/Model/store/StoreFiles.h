#pragma once
// The scan store's writes on disk: files that appear whole or not at all, and the lock
// that every program sharing the store folder takes before it changes the index.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace StoreFiles {

// A step of a save: nothing when it went well, else the cause as the user reads it.
using Failure = std::optional<QString>;

// The system's words for an errno: "No space left on device".
QString cause(int error);

// The folder and its missing parents, so that an unwritable home is named as such and not
// as a missing file later.
Failure makeFolder(const QString& path);

// The renames reach the disk only with their folder.
Failure syncFolder(const QString& path);

// A file written in full beside its place and moved over the old one only when all of it
// is on disk; the old file stays untouched until then, and the temporary goes on failure.
// The temporary stays open and locked until then, which tells the tidying at start that
// it is being written and not left over from a run that was killed.
class PendingFile {
public:
    explicit PendingFile(const QString& target);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    Failure write(const QByteArray& bytes);
    // Replaces written bytes at `offset` with as many others, before the commit.
    Failure rewrite(std::size_t offset, const QByteArray& bytes);
    Failure commit();

private:
    QByteArray target_;
    QByteArray temporary_;
    int fd_ = -1;
};

// The store's advisory lock on "index.lock", held while the index is read, changed and
// written, so that the window and any number of orbisight-scan runs never drop each
// other's entries.
class IndexLock {
public:
    explicit IndexLock(const QString& folder);
    IndexLock(const IndexLock&) = delete;
    IndexLock& operator=(const IndexLock&) = delete;
    ~IndexLock();

    const Failure& failure() const { return failure_; }

private:
    int fd_ = -1;
    Failure failure_;
};

// The store's files are the user's alone: names from folders only the user can read must
// not become readable through them. Tightens the folder to 0700 and the regular files in it
// to 0600 (never following a link); nothing when all went well.
Failure tighten(const QString& folder);

// A temporary that nobody holds locked was left by a save that never finished.
bool abandoned(const QByteArray& path);

} // namespace StoreFiles
