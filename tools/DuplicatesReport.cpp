/*
 * Searches a folder for files with the same contents and prints the groups found. printDuplicates
 * runs the search on a second thread and meanwhile wakes every 200 ms to show on standard error
 * how much has been read, from the Progress object both threads share. Once the search is over,
 * the progress line is erased and printJson or printText writes the whole result to standard
 * output.
 */
#include "DuplicatesReport.h"

#include "ScanReport.h"

#include "Model/tree/Format.h"
#include "Model/walk/Duplicates.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include <unistd.h>

// The words of the report of duplicate files, in the user's language.
struct DuplicatesReport {
    Q_DECLARE_TR_FUNCTIONS(DuplicatesReport)
};

namespace {

void printJson(const std::string& root, const Duplicates::Found& found)
{
    QByteArray out = "{";
    jsonName(out, "path", root);
    out += ",\"groups\":[";
    bool first = true;
    for (const Duplicates::Group& g : found.groups) {
        out += first ? "\n{" : ",\n{";
        first = false;
        out += "\"size\":" + QByteArray::number(qint64(g.size)) + ",\"files\":[";
        for (std::size_t i = 0; i < g.files.size(); ++i) {
            if (i > 0)
                out += ',';
            // Names that are not UTF-8 show their bad bytes as U+FFFD.
            jsonText(out, QFile::decodeName(QByteArray::fromStdString(g.files[i].path)));
        }
        out += "],\"shared\":";
        out += g.shared ? "true" : "false";
        out += '}';
    }
    out += "],\"unreadable\":" + QByteArray::number(found.unreadable)
        + ",\"changed\":" + QByteArray::number(found.changed) + "}\n";
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
}

void printText(const Duplicates::Found& found)
{
    std::int64_t waste = 0;
    // The heading states the total, so the waste is summed before any group is printed.
    for (const Duplicates::Group& g : found.groups)
        waste += g.waste();
    std::printf("%s\n", qPrintable(DuplicatesReport::tr("%1 could be freed in %Ln group(s) of duplicate files", nullptr,
                                                          int(found.groups.size())).arg(Fmt::size(waste))));
    for (const Duplicates::Group& g : found.groups) {
        std::printf("\n%s × %d%s\n", qPrintable(Fmt::size(g.size)), int(g.files.size()),
                    qPrintable(g.shared ? QStringLiteral("  ") + DuplicatesReport::tr("(already shared, no waste)") : QString()));
        for (const Duplicates::File& f : g.files)
            std::printf("  %s\n", qPrintable(QFile::decodeName(QByteArray::fromStdString(f.path))));
    }
    if (found.unreadable > 0)
        std::printf("\n%s\n", qPrintable(DuplicatesReport::tr("%Ln file(s) could not be read", nullptr, found.unreadable)));
    if (found.changed > 0)
        std::printf("%s\n", qPrintable(DuplicatesReport::tr("%Ln file(s) changed while read and were left out", nullptr, found.changed)));
}

}   // namespace

int printDuplicates(const std::string& root, int threads, bool json, bool quiet)
{
    Duplicates::Progress progress;
    Duplicates::Options options;
    options.threads = threads;
    // The task uses `root`, `progress` and `options` by reference. `running` is declared after the
    // two locals and so destroyed before them, and the destructor of a future from std::async
    // waits for its task, so they outlive the search on every way out. The async policy is needed:
    // a deferred task would never become ready, and the loop below would not end.
    auto running = std::async(std::launch::async, [&] { return Duplicates::find(root, progress, options); });
    const bool showProgress = !quiet && ::isatty(STDERR_FILENO);
    while (running.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
        if (showProgress)
            std::fprintf(stderr, "\r%s", qPrintable(DuplicatesReport::tr("%1 of %2 read", "sizes")
                                                         .arg(Fmt::size(progress.bytesRead), Fmt::size(progress.bytesToRead))));
    // Goes back to the first column and erases to the end of the line, so no rest of the progress
    // text stays in front of the report.
    if (showProgress)
        std::fputs("\r\033[K", stderr);
    const Duplicates::Found found = running.get();
    // A single unreadable file below a readable root also gives a count of 1, so access decides
    // whether the root itself is the cause. Other unreadable files are only counted in the report,
    // and the status stays 0.
    if (found.unreadable == 1 && found.groups.empty() && ::access(root.c_str(), R_OK | X_OK) != 0) {
        std::fprintf(stderr, "orbisight-scan: %s\n",
                     qPrintable(DuplicatesReport::tr("cannot read %1").arg(QFile::decodeName(QByteArray::fromStdString(root)))));
        return 1;
    }
    json ? printJson(root, found) : printText(found);
    return 0;
}
