// The store's index reader on any text: every entry it accepts names a scan file inside
// the store folder, and what it reads is written back so that it reads the same again.
#include "Model/store/StoreIndex.h"

#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void checkInside(const std::vector<StoreIndex::Entry>& entries)
{
    const QString store = QStringLiteral("/var/store");
    for (const StoreIndex::Entry& e : entries) {
        const QString file = QDir(store).filePath(e.file);
        if (QFileInfo(QDir::cleanPath(file)).path() != store || QFileInfo(file).fileName() != e.file)
            fault("an entry's scan file lies outside the store folder");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    // A reader that asks only for the newest entries gets the others kept whole.
    const auto some = StoreIndex::decodeStored(json, 2);
    const auto all = StoreIndex::decodeStored(json);
    // Entries past those asked for are not parsed, so only the whole read can find one that
    // is not JSON; whatever reads whole reads in part, as the same first entries.
    if (all && !some)
        fault("an index that reads whole does not read in part");
    if (some)
        checkInside(some->entries);
    if (!all)
        return 0;
    checkInside(all->entries);
    if (some->entries.size() > 2)
        fault("more entries read than asked for");
    for (std::size_t i = 0; i < some->entries.size(); ++i)
        if (!(some->entries[i] == all->entries[i]))
            fault("the first entries read otherwise when only they are asked for");

    // Written back under the lock, nothing the user did not remove goes missing.
    for (const StoreIndex::Stored* stored : {&*all, &*some}) {
        const auto back = StoreIndex::decodeStored(StoreIndex::encodeStored(*stored));
        if (!back)
            fault("an index read and written back does not read");
        checkInside(back->entries);
        if (back->entries.size() + back->undecoded.size() < stored->entries.size())
            fault("entries lost when the index is written back");
        for (std::size_t i = 0; i < stored->entries.size() && stored == &*all; ++i)
            if (back->entries.size() != all->entries.size() || back->entries[i].path != all->entries[i].path
                || back->entries[i].file != all->entries[i].file)
                fault("an entry reads differently once written back");
    }
    return 0;
}
