/*
 * Prints the files that largestFiles picks from a finished scan, in the order it returns them.
 * printLargest has two separate outputs: JSON, built from the raw bytes of the names and written
 * in one piece, and lines of text with readable sizes and paths in the user's language.
 */
#include "LargestReport.h"

#include "Model/tree/FolderSum.h"
#include "Model/tree/Format.h"
#include "Model/tree/LargestFiles.h"
#include "Model/tree/Search.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The heading of the largest files, in the user's language.
struct LargestReport {
    Q_DECLARE_TR_FUNCTIONS(LargestReport)
};

namespace {

// The path of `node` below `root` as the file system's bytes: "docs/old/a.log".
std::string bytesBelow(const FSNode* node, const FSNode* root)
{
    // Walking up the parents gives the names from the file to the top, so they are joined in
    // reverse: a.log, old, docs. The root's own name is left out, and the root itself gives an
    // empty path.
    std::vector<std::string_view> names;
    for (const FSNode* n = node; n && n != root; n = n->parent())
        names.push_back(n->rawName());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        (path += path.empty() ? "" : "/") += *name;
    return path;
}

} // namespace

void printLargest(const Report& r, int count, LargestFormat format)
{
    const FSNode* root = r.tree->root();
    const std::vector<FSNode*> files = largestFiles(*root, count);
    if (format == LargestFormat::json) {
        QByteArray out = "{";
        jsonName(out, "path", root->rawName());
        out += ",\"files\":[";
        for (const FSNode* f : files) {
            out += f == files.front() ? "\n{" : ",\n{";
            jsonName(out, "path", bytesBelow(f, root));
            out += ",\"size\":" + QByteArray::number(qint64(f->size())) + '}';
        }
        out += "]}\n";
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
        return;
    }
    // The number in the heading is how many files were found, which may be fewer than `count`: 7
    // when 20 were asked for and the tree has 7.
    std::printf("%s\n", qPrintable(LargestReport::tr("The %n largest file(s) of %1 (files under %2 KiB are counted in their folders)",
                                                     nullptr, int(files.size()))
                                       .arg(r.path, QString::number(FolderSum::smallThreshold / 1024))));
    for (const FSNode* f : files)
        std::printf("%10s  %s\n", qPrintable(Fmt::size(f->size())), qPrintable(pathBelow(f, root)));
}
