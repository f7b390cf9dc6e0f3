// The JSON export reader on any bytes: it refuses with a reason or gives a tree. A tree it
// gives, exported again by the writer the scanner uses, imports to the same totals.
#include "Model/interchange/ExportReader.h"
#include "Model/interchange/ExportWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

ExportReader::Result import(const void* bytes, std::size_t size)
{
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes, size) != ssize_t(size) || ::lseek(fd, 0, SEEK_SET) != 0)
        fault("no memory file for the input");
    ExportReader::Result r = ExportReader::read(fd);
    ::close(fd);
    return r;
}

// Replays a tree as a walk that met it: each folder with its own bytes, its kept children,
// then its folded items as one item of their bytes and empty ones for the rest of the count.
class Replay {
public:
    explicit Replay(ExportWriter& writer) : writer_(writer) {}

    void node(WalkSink::Stream& s, const FSNode& n)
    {
        if (!n.isDir()) {
            items(s, n.size(), n.itemCount(), {});
            return;
        }
        std::int64_t own = n.size() - n.smallSize();
        std::int32_t ownItems = n.itemCount() - n.smallCount();
        for (const FSNode* c : n.children()) {
            own -= c->size();
            ownItems -= c->itemCount();
        }
        const std::string name(n.rawName());
        writer_.folderBegin(s, {name, own, own, 1, ++ino_, 1, WalkSink::Type::folder});
        std::set<std::string_view> taken;   // the replayed items' names must not be its children's
        for (const FSNode* c : n.children()) {
            node(s, *c);
            taken.insert(c->rawName());
        }
        items(s, n.smallSize(), n.smallCount(), taken);
        // Items the folder counts that are neither itself nor below it: links counted once.
        items(s, 0, ownItems - 1, taken);
        writer_.folderEnd(s);
    }

private:
    void items(WalkSink::Stream& s, std::int64_t bytes, std::int32_t count, const std::set<std::string_view>& taken)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            std::string name = "i" + std::to_string(++ino_);
            while (taken.contains(name))
                name = "i" + std::to_string(++ino_);
            const std::int64_t b = i == 0 ? bytes : 0;
            writer_.item(s, {name, b, b, 1, ino_, 1, WalkSink::Type::file});
        }
    }

    ExportWriter& writer_;
    std::uint64_t ino_ = 1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ExportReader::Result first = import(data, size);
    if (!first.imported) {
        if (first.error.isEmpty())
            fault("an export was refused without a reason");
        return 0;
    }
    const FSNode& root = *first.imported->tree->root();
    if (root.itemCount() > 100000)
        return 0;   // replaying item by item would only be slow

    ExportWriter writer("/tmp");
    Replay(writer).node(writer.top(), root);
    if (writer.error())
        fault("the writer failed");
    const int fd = ::memfd_create("again", MFD_CLOEXEC);
    if (writer.writeTo(fd, {"fuzz", 1700000000}))
        fault("the writer could not write the export");
    ::lseek(fd, 0, SEEK_SET);
    const ExportReader::Result second = ExportReader::read(fd);
    ::close(fd);
    if (!second.imported) {
        std::fprintf(stderr, "%s\n", qPrintable(second.error));
        fault("an export the writer wrote from an imported tree does not import");
    }
    const FSNode& again = *second.imported->tree->root();
    if (again.size() != root.size() || again.itemCount() != root.itemCount() || again.rawName() != root.rawName())
        fault("an imported tree exported and imported again has other totals");
    return 0;
}
