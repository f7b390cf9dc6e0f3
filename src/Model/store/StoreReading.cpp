#include "Model/store/StoreReading.h"

#include "Model/store/ScanFile.h"
#include "Model/store/StoreIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace StoreFiles;

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace {

// The pages of a mapped file read in a few megabytes ahead of the reader: faulted in page by
// page a large file takes several times as long, and populated whole a file that the
// reader refuses early (a valid root before gigabytes of zeros) would be read to the end first.
class ReadAhead {
public:
    ReadAhead(std::byte* mapped, std::size_t size) : mapped_(mapped), size_(size) { reach(0); }
    void reach(std::size_t offset)
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        const std::size_t target = std::min(size_, (offset + ahead + page - 1) / page * page);
        if (target > populated_) {
            ::madvise(mapped_ + populated_, target - populated_, MADV_POPULATE_READ);   // a hint: failure only slows
            populated_ = target;
        }
    }

private:
    static constexpr std::size_t ahead = std::size_t(16) << 20;
    std::byte* mapped_;
    std::size_t size_;
    std::size_t populated_ = 0;
};

std::shared_ptr<FSTree> decodeFile(int fd, std::size_t size)
{
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
        ReadAhead ahead(static_cast<std::byte*>(mapped), size);
        auto tree = ScanFile::decode({static_cast<const std::byte*>(mapped), size}, [&](std::size_t at) { ahead.reach(at); });
        ::munmap(mapped, size);
        return tree;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return nullptr;
    const QByteArray bytes = file.readAll();
    return ScanFile::decode({reinterpret_cast<const std::byte*>(bytes.constData()), std::size_t(bytes.size())});
}

// A scan file open for reading, checked. Only a regular file is read: a pipe or a device
// under a scan file's name must fail at once rather than block the loader (nonblocking
// open) or feed it without end.
class OpenScanFile {
public:
    OpenScanFile(const QString& folder, const QString& name)
    {
        if (!StoreIndex::plainFileName(name)) {
            problem = QCoreApplication::translate("StoreReading", "its file name leaves the store folder");
            return;
        }
        fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            problem = errno == ENOENT ? QCoreApplication::translate("StoreReading", "its file is missing") : cause(errno);
            return;
        }
        struct ::stat st {};
        if (::fstat(fd, &st) != 0)
            problem = cause(errno);
        else if (!S_ISREG(st.st_mode))
            problem = QCoreApplication::translate("StoreReading", "its file is not a regular file");
        else if (st.st_size == 0)
            problem = QCoreApplication::translate("StoreReading", "its file is empty");
        else if (st.st_size > ScanFile::maxBytes)
            problem = QCoreApplication::translate("StoreReading", "its file is larger than any scan file");
        else
            size = std::size_t(st.st_size);
    }
    ~OpenScanFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenScanFile(const OpenScanFile&) = delete;
    OpenScanFile& operator=(const OpenScanFile&) = delete;

    bool ok() const { return problem.isEmpty(); }

    int fd = -1;
    std::size_t size = 0;
    QString problem;   // why it cannot be read, as a row says it
};

} // namespace

namespace StoreReading {

ScanStore::Loaded readScanFile(const QString& folder, const QString& name)
{
    const OpenScanFile file(folder, name);
    ScanStore::Loaded loaded{nullptr, file.problem};
    if (file.ok())
        loaded.tree = decodeFile(file.fd, file.size);
    if (!loaded.tree && loaded.problem.isEmpty())
        loaded.problem = QCoreApplication::translate("StoreReading", "its file is damaged");
    return loaded;
}

ScanStore::Streamed streamScanFile(const QString& folder, const QString& name)
{
    const OpenScanFile file(folder, name);
    if (!file.ok())
        return {nullptr, file.problem};
    // Not populated: the pages are read ahead as the reader comes to them, and let go behind it.
    void* mapped = ::mmap(nullptr, file.size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (mapped != MAP_FAILED) {
        ::madvise(mapped, file.size, MADV_SEQUENTIAL);
        return {std::make_unique<ScanStore::OnePass>(static_cast<const std::byte*>(mapped), file.size), QString()};
    }
    QFile read;
    if (!read.open(file.fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {nullptr, read.errorString()};
    QByteArray bytes = read.readAll();
    if (qsizetype(file.size) != bytes.size())
        return {nullptr, QCoreApplication::translate("StoreReading", "its file could not be read whole")};
    return {std::make_unique<ScanStore::OnePass>(std::move(bytes)), QString()};
}

} // namespace StoreReading

ScanStore::OnePass::OnePass(const std::byte* mapped, std::size_t size) : mapped_(mapped), size_(size)
{
}

ScanStore::OnePass::OnePass(QByteArray bytes)
    : mapped_(reinterpret_cast<const std::byte*>(bytes.constData())), size_(std::size_t(bytes.size())), read_(std::move(bytes))
{
}

ScanStore::OnePass::~OnePass()
{
    if (read_.isNull())
        ::munmap(const_cast<std::byte*>(mapped_), size_);
}

void ScanStore::OnePass::passed(std::size_t offset)
{
    if (!read_.isNull())
        return;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, size_) / page * page;
    if (end > dropped_) {
        ::madvise(const_cast<std::byte*>(mapped_) + dropped_, end - dropped_, MADV_DONTNEED);
        dropped_ = end;
    }
}

void ScanStore::OnePass::warm()
{
    if (!read_.isNull())
        return;
    constexpr std::size_t step = std::size_t(4) << 20;
    auto* mapped = const_cast<std::byte*>(mapped_);
    for (std::size_t at = 0; at < size_; at += step) {
        const std::size_t length = std::min(step, size_ - at);
        ::madvise(mapped + at, length, MADV_POPULATE_READ);   // a hint: failure only slows
        ::madvise(mapped + at, length, MADV_DONTNEED);
    }
    dropped_ = 0;
}
