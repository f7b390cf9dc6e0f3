// The scan-file reader on any bytes: it refuses or gives a tree, and a tree it gives is one
// the writer writes back unchanged: its file reads as the same tree again.
#include "Model/ScanFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto tree = ScanFile::decode({reinterpret_cast<const std::byte*>(data), size});
    if (!tree)
        return 0;
    const QByteArray once = ScanFile::encode(*tree->root());
    const auto again = ScanFile::decode({reinterpret_cast<const std::byte*>(once.constData()), std::size_t(once.size())});
    if (!again) {
        std::fprintf(stderr, "a scan that loaded was written as a file that does not load\n");
        std::abort();
    }
    if (ScanFile::encode(*again->root()) != once) {
        std::fprintf(stderr, "a scan written and read back reads as another tree\n");
        std::abort();
    }
    return 0;
}
