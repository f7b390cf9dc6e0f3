#include "Model/tree/SharedText.h"

#include "Model/tree/FSNode.h"
#include "Model/tree/Format.h"

namespace SharedText {

QString detail(const FSNode* node, const SharedBytes& shared)
{
    const std::int64_t elsewhere = node ? shared.of(node) : 0;
    if (elsewhere <= 0)
        return {};
    return Fmt::size(node->size() + elsewhere) + QStringLiteral(", ") + Fmt::size(elsewhere) + QStringLiteral(" shared");
}

QString saved(const SharedBytes& shared)
{
    return shared.saved() > 0 ? Fmt::size(shared.saved()) + QStringLiteral(" saved by sharing") : QString();
}

QString unknown(const SharedBytes& shared)
{
    return shared.unknownFiles() > 0
        ? QStringLiteral("sharing unknown for ") + Fmt::counted(shared.unknownFiles(), QStringLiteral("file"))
        : QString();
}

QString compressed(const SharedBytes& shared)
{
    if (shared.compressedFiles() == 0)
        return {};
    return Fmt::counted(shared.compressedFiles(), QStringLiteral("compressed file"))
        + QStringLiteral(" shown uncompressed: their real size needs administrator rights");
}

} // namespace SharedText
