#pragma once

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <utility>

// The text forms of sizes, counts and scan dates, in the user's language and locale. Every size
// on screen goes through `parts`: decimal units, the unit chosen before rounding, the locale's
// decimal separator ("1.5 GB", "1,5 GB").
namespace Fmt {
// The number and the unit: 1500 -> {"1.5", "KB"}, 1 -> {"1", "byte"}, -5 -> {"0", "bytes"}.
std::pair<QString, QString> parts(std::int64_t bytes);
// The number, one space, the unit: "1.5 GB".
QString size(std::int64_t bytes);
// A count grouped by the locale: 1,234,567 in English, 1.234.567 in German.
QString count(std::int64_t n, const QLocale& locale = QLocale());
// A count and its noun in the plural form the language gives the count: "1 item", "0 items",
// "1,234 tiny items". The nouns: item, tiny item, file, folder, group, exclusion.
QString counted(std::int64_t n, const QString& noun = QStringLiteral("item"), const QLocale& locale = QLocale());
// The path with the home folder at its start written as "~" (a whole folder name only:
// /home/anna is not below /home/ann).
QString tildePath(const QString& path, const QString& home = QDir::homePath());
// The largest fitting unit in full words: "5 minutes ago", "2 days ago".
QString relative(const QDateTime& date, const QDateTime& now);
// The name a folder is shown by: its last component ("Documents" for /home/a/Documents/),
// "/" for the root, and the path itself when it has no name.
QString folderName(const QString& path);
}

// "scanned just now" under 45 seconds (or in the future), else "scanned 5 minutes ago".
QString scannedAgo(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());
