// The mount-table parser on any text. Every mount it reads, written back as the kernel
// writes it (escapes and all), reads as the same mount; the questions asked of the table
// (which mounts are listed, whether a mount sits at or below an item) never fail.
#include "Model/deletion/Removal.h"
#include "Model/walk/Volumes.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The kernel's escapes in mountinfo fields: space, tab, newline and backslash as \ooo.
QByteArray escaped(const QByteArray& field)
{
    QByteArray out;
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

QByteArray line(const Volumes::Mount& m)
{
    return QByteArray::number(m.id) + ' ' + QByteArray::number(m.parentId) + ' ' + QByteArray::number(m.major) + ':'
         + QByteArray::number(m.minor) + " / " + escaped(QFile::encodeName(m.mountPoint)) + " rw,relatime shared:1 - "
         + escaped(m.type.toUtf8()) + ' ' + escaped(QFile::encodeName(m.source)) + " rw\n";
}

bool same(const Volumes::Mount& a, const Volumes::Mount& b)
{
    return a.id == b.id && a.parentId == b.parentId && a.major == b.major && a.minor == b.minor
        && a.mountPoint == b.mountPoint && a.type == b.type && a.source == b.source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<Volumes::Mount> mounts = Volumes::parseMountInfo(text);
    QByteArray table;
    for (const Volumes::Mount& m : mounts)
        table += line(m);
    const std::vector<Volumes::Mount> again = Volumes::parseMountInfo(table);
    if (again.size() != mounts.size()) {
        std::fprintf(stderr, "mounts written back as the kernel writes them do not all read\n");
        std::abort();
    }
    for (std::size_t i = 0; i < mounts.size(); ++i)
        if (!same(mounts[i], again[i])) {
            std::fprintf(stderr, "a mount written back reads as another: %s\n", line(mounts[i]).constData());
            std::abort();
        }
    for (const Volumes::Mount& m : Volumes::visibleListedMounts(mounts))
        if (!Volumes::isListedMount(m)) {
            std::fprintf(stderr, "a visible listed mount is not a listed one\n");
            std::abort();
        }
    for (const Volumes::Mount& m : mounts)
        (void)Volumes::formatName(m.type);
    (void)Removal::mountReason("/home/user/folder with spaces", text);
    return 0;
}
