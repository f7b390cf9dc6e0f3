/*
 * Prints the files that largestFiles picks from a report's tree, in the order it returns them, as
 * JSON with sizes in bytes or as text with formatted sizes.
 */
#include "LargestReport.h"

#include "Model/FolderSum.h"
#include "Model/Format.h"
#include "Model/LargestFiles.h"
#include "Model/Search.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

void printLargest(const Report& r, int count, LargestFormat format)
{
    const FSNode* root = r.tree->root();
    const std::vector<FSNode*> files = largestFiles(*root, count);
    if (format == LargestFormat::json) {
        QJsonArray list;
        for (const FSNode* f : files)
            list.append(QJsonObject{{QStringLiteral("path"), pathBelow(f, root)}, {QStringLiteral("size"), qint64(f->size())}});
        const QJsonObject document{{QStringLiteral("path"), r.path}, {QStringLiteral("files"), list}};
        std::fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), stdout);
        return;
    }
    // The heading gives files.size() rather than count, so it stays true when fewer files were
    // found than asked for. The threshold is in bytes, hence the division by 1024.
    std::printf("The %d largest files of %s (files under %lld KiB are counted in their folders)\n", int(files.size()),
                qPrintable(r.path), static_cast<long long>(FolderSum::smallThreshold / 1024));
    for (const FSNode* f : files)
        std::printf("%10s  %s\n", qPrintable(Fmt::size(f->size())), qPrintable(pathBelow(f, root)));
}
