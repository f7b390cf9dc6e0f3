/*
 * Builds the short translated phrases that describe shared extents, from the figures of
 * `SharedBytes` and `DiskOwners`. Each function returns an empty string when its figure is zero,
 * so a caller can show the result without asking for the figure first.
 */
#include "Model/tree/SharedText.h"

#include "Model/tree/DiskOwners.h"
#include "Model/tree/FSNode.h"
#include "Model/tree/Format.h"

#include <QCoreApplication>

namespace SharedText {

QString detail(const FSNode* node, const SharedBytes& shared)
{
    const std::int64_t elsewhere = node ? shared.of(node) : 0;
    if (elsewhere <= 0)
        return {};
    // `node->size()` leaves out what is counted elsewhere, so the two are added for the whole: 0.3
    // GB here and 2.9 GB elsewhere read "3.2 GB, 2.9 GB shared".
    return QCoreApplication::translate("SharedText", "%1, %2 shared", "the size of the whole file, then the part other files share").arg(Fmt::size(node->size() + elsewhere), Fmt::size(elsewhere));
}

QString saved(const SharedBytes& shared)
{
    return shared.saved() > 0 ? QCoreApplication::translate("SharedText", "%1 saved by sharing").arg(Fmt::size(shared.saved())) : QString();
}

QString unknown(const SharedBytes& shared)
{
    return shared.unknownFiles() > 0
        ? QCoreApplication::translate("SharedText", "sharing unknown for %1", "%1 is a count of files").arg(Fmt::counted(shared.unknownFiles(), QStringLiteral("file")))
        : QString();
}

QString unplaced(const DiskOwners& owners)
{
    const std::int64_t bytes = owners.unplacedBytes();
    return bytes > 0 ? QCoreApplication::translate("SharedText", "up to %1 may count twice until a whole rescan").arg(Fmt::size(bytes))
                     : QString();
}

QString compressed(const SharedBytes& shared)
{
    if (shared.compressedFiles() == 0)
        return {};
    // The count is passed as the number of `translate`, not through `arg`, so that a loaded
    // translation can pick its plural form.
    return QCoreApplication::translate("SharedText", "%Ln compressed file(s) shown uncompressed: their real size needs administrator rights", nullptr,
                                     shared.compressedFiles());
}

} // namespace SharedText
