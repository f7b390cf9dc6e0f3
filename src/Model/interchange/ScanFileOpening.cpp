/*
 * Reads a scan from a file and hands it to the host as a finished result. open runs read on a
 * background thread and posts the outcome back; read checks the kind of file, tells its format by
 * its first bytes, and gets a tree from readScanFile or readExport. scanOf then cleans the root
 * path, sets title and date, and encodes the result for saving. A failure at any step travels as a
 * text in `problem` beside a null pointer, and ends in a notice.
 */
#include "Model/interchange/ScanFileOpening.h"

#include "Model/interchange/ExportReader.h"
#include "Model/tree/RootPath.h"
#include "Model/store/ScanFile.h"
#include "Model/store/StoreIndex.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Read = ScanFileOpening::Read;

enum class Content { scanFile, jsonExport, unknown };

// The null result is what open goes by to tell a refusal from a scan.
Read refused(QString problem)
{
    return {nullptr, {}, std::move(problem)};
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What the file holds, told by its first bytes: a scan file starts with its magic, an export
// with the "[" of its outer array, after any white space JSON allows.
Content contentOf(int fd)
{
    // pread leaves the descriptor's offset at the start, so looking at the first bytes takes
    // nothing away from the reader that gets the descriptor next.
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            return Content::unknown;
        // The magic can stand only at the very start, so later blocks are searched for the bracket
        // alone. A file shorter than four bytes can still pass as an export here.
        if (at == 0 && n >= 4) {
            std::uint32_t magic = 0;
            std::memcpy(&magic, buffer, 4);   // stored little-endian, as the file's every number
            if (ScanFile::knownMagic(magic))
                return Content::scanFile;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '[')
                return Content::jsonExport;
            // The first character that is neither white space nor “[” decides: a file starting
            // with “{” is unknown.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return Content::unknown;
        }
        at += n;
        if (at > ExportReader::maxTokenBytes)   // the reader would refuse so long a gap too
            return Content::unknown;
    }
}

// What either reader gives back: a tree, with a date if the file held one, or a null tree and the
// problem.
struct Tree {
    std::shared_ptr<FSTree> tree;
    std::optional<QDateTime> date;
    QString problem;
};

Tree readExport(int fd)
{
    ExportReader::Result read = ExportReader::read(fd);
    if (!read.imported)
        return {nullptr, std::nullopt, read.error};
    return {std::move(read.imported->tree), read.imported->date, {}};
}

// Needs a size above zero, since mmap refuses an empty mapping; read has turned empty files away
// before.
Tree readScanFile(int fd, std::int64_t size)
{
    if (size > ScanFile::maxBytes)
        return {nullptr, std::nullopt, QCoreApplication::translate("ScanFileOpening", "it is larger than any scan file")};
    void* mapped = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return {nullptr, std::nullopt, systemError(errno)};
    const std::span<const std::byte> bytes{static_cast<const std::byte*>(mapped), std::size_t(size)};
    auto tree = ScanFile::decode(bytes);
    // A file of this version says when its scan was made; an older one leaves it to the file's time.
    std::optional<QDateTime> date;
    // The header is read while the mapping still stands, and only for a tree that decoded. The
    // failures below are reported after munmap, so no return leaves the mapping behind.
    if (const auto header = tree ? ScanFile::header(bytes) : std::nullopt)
        date = StoreIndex::dateOf(*header);
    ::munmap(mapped, std::size_t(size));
    if (!tree)
        return {nullptr, std::nullopt, QCoreApplication::translate("ScanFileOpening", "the scan file is damaged")};
    // Only a date from the scan file itself is checked; without one the caller falls back to the
    // modification time.
    if (date && !StoreIndex::plausibleDate(*date))
        return {nullptr, std::nullopt, QCoreApplication::translate("ScanFileOpening", "its date (%1) is in the future or before 1990").arg(date->toString(Qt::ISODate))};
    return {std::move(tree), date, {}};
}

// The tree as a scan of its root path, dated when it was made: the export's timestamp, else
// the file's modification time.
Read scanOf(std::shared_ptr<FSTree> tree, QDateTime date, const std::string& file)
{
    const QString root = tree->root()->path();
    if (!root.startsWith(QLatin1Char('/')))
        return refused(QCoreApplication::translate("ScanFileOpening", "its root “%1” is not an absolute path").arg(root));
    const QString path = RootPath::clean(root);
    // The root in the tree is renamed along with the path, so that the two agree in the result and
    // in what is encoded from it.
    if (path != root)
        tree->rename(tree->root(), QFile::encodeName(path).toStdString());
    // A title the tree already carries is kept; otherwise one is made from the path.
    const QString title = tree->root()->title().value_or(scanTitle(path, std::nullopt));
    tree->setTitle(tree->root(), title);
    const auto unreadable = UnreadableFolders::fromTree(tree->root());
    // Taken before the tree is moved into the result: the order in which arguments are evaluated
    // is not fixed, so reading the size within that call could meet an emptied pointer.
    const std::int64_t total = unreadable.total(), size = tree->root()->size();
    auto result = std::make_shared<ScanResult>(std::move(tree), path, std::nullopt, total, size, title, std::move(date),
                                               unreadable, ScanRules(), ScanFileOpening::fileName(file));
    // Encoding happens here, on the thread that read the file, so the main thread receives bytes
    // ready to save. It has to come before the result is moved out.
    ScanStore::Encoded encoded = ScanStore::encode(*result);
    return {std::move(result), std::move(encoded), {}};
}

} // namespace

// Scheduler and host are held by reference and have to outlive this object.
ScanFileOpening::ScanFileOpening(Scheduler& scheduler, ScanFileHost& host, QObject* parent)
    : QObject(parent), scheduler_(scheduler), host_(host)
{
}

// “/tmp/a.json/” gives “a.json”. The size checks keep one character, so “/” stays “/” instead of
// becoming empty.
QString ScanFileOpening::fileName(const std::string& path)
{
    std::string_view name = path;
    while (name.size() > 1 && name.ends_with('/'))
        name.remove_suffix(1);
    if (const auto slash = name.rfind('/'); slash != name.npos && name.size() > 1)
        name.remove_prefix(slash + 1);
    return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}

ScanFileOpening::Read ScanFileOpening::read(const std::string& path)
{
    // Nonblocking, so that opening a pipe does not wait for a writer; a link is followed,
    // since the user named the file through it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(systemError(errno));
    // Asked of the open descriptor, not the path, so the file judged is the one that is read even
    // if the path is replaced meanwhile.
    struct ::stat st {};
    Tree tree;
    if (::fstat(fd, &st) != 0)
        tree.problem = systemError(errno);
    else if (S_ISDIR(st.st_mode))
        tree.problem = QCoreApplication::translate("ScanFileOpening", "it is a folder");
    else if (!S_ISREG(st.st_mode))
        tree.problem = QCoreApplication::translate("ScanFileOpening", "it is not a regular file");
    else if (st.st_size == 0)
        tree.problem = QCoreApplication::translate("ScanFileOpening", "the file is empty");
    else
        switch (contentOf(fd)) {
        case Content::scanFile: tree = readScanFile(fd, st.st_size); break;
        case Content::jsonExport: tree = readExport(fd); break;
        case Content::unknown:
            tree.problem = QCoreApplication::translate("ScanFileOpening", "it is neither an Orbisight scan file nor a JSON export of ncdu or gdu");
            break;
        }
    ::close(fd);
    // The descriptor is closed by now on every path, and tree.problem holds the reason whichever
    // check or reader failed.
    if (!tree.tree)
        return refused(tree.problem);
    // Seconds and nanoseconds are joined into milliseconds: 1000 s and 250,000,000 ns give
    // 1,000,250.
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
        std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
    return scanOf(std::move(tree.tree), tree.date.value_or(modified), path);
}

void ScanFileOpening::open(const std::string& path)
{
    QPointer<ScanFileOpening> self(this);
    Scheduler& scheduler = scheduler_;
    // The background step calls only the static read and never touches the object, which may be
    // destroyed meanwhile. The scheduler is captured by reference and has to outlive the task.
    scheduler.background([self, path, &scheduler] {
        Read read = ScanFileOpening::read(path);
        // The lambda is mutable because it moves result and encoding on to the host. `self` is
        // tested here, where the posted step runs, just before it is used.
        scheduler.post([self, path, read = std::move(read)]() mutable {
            if (!self)
                return;
            if (read.result)
                self->host_.hold(std::move(read.result), std::move(read.encoded));
            else
                self->host_.flash(QCoreApplication::translate("ScanFileOpening", "“%1” could not be opened: %2").arg(fileName(path), read.problem), 7);
        });
    });
}

void ScanFileOpening::openGiven(const std::optional<std::string>& file)
{
    if (file)
        open(*file);
}
