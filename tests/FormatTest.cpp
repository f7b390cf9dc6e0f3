/*
 * Checks the text that sizes, counts, scan ages, paths and folder names are turned into, mostly
 * from tables of inputs and expected strings. Locale and current time are passed in where the
 * function takes them. The size functions take neither and read the process-wide default locale,
 * so one test changes that default and has to put it back.
 */
#include "Model/tree/Format.h"

#include <gtest/gtest.h>

TEST(Format, PartsFollowTheDecimalUnitTable)
{
    struct Case { std::int64_t bytes; const char* number; const char* unit; };
    // The unit is picked before rounding: 999999 stays in KB and reads 1000, not 1 MB. A decimal
    // shows only below 100 after rounding, so 99949 gives 99.9 but 99950 gives 100. Negative sizes
    // read as 0, and PB is the last unit, so INT64_MAX runs to 9223 of them.
    const Case cases[] = {
        {-5, "0", "bytes"}, {0, "0", "bytes"}, {1, "1", "byte"}, {999, "999", "bytes"},
        {1000, "1", "KB"}, {1500, "1.5", "KB"}, {10000, "10", "KB"}, {99949, "99.9", "KB"},
        {99950, "100", "KB"}, {999999, "1000", "KB"}, {1000000, "1", "MB"},
        {2500000000, "2.5", "GB"}, {INT64_MAX, "9223", "PB"},
    };
    for (const Case& c : cases) {
        auto [number, unit] = Fmt::parts(c.bytes);
        EXPECT_EQ(number, QString::fromLatin1(c.number)) << c.bytes;
        EXPECT_EQ(unit, QString::fromLatin1(c.unit)) << c.bytes;
    }
    EXPECT_EQ(Fmt::size(1500000000), "1.5 GB");
}

TEST(Format, CountIsGroupedByLocale)
{
    EXPECT_EQ(Fmt::count(1234567, QLocale(QLocale::English, QLocale::UnitedStates)), "1,234,567");
    EXPECT_EQ(Fmt::count(1234567, QLocale(QLocale::German, QLocale::Germany)), "1.234.567");
}

TEST(Format, CountedNounsTakeAnSUnlessOne)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Only exactly 1 is singular; 0 and -1 both take the s.
    const struct {
        std::int64_t n;
        const char* noun;
        const char* text;
    } cases[] = {{0, "item", "0 items"},           {1, "item", "1 item"},
                 {2, "item", "2 items"},           {1234, "item", "1,234 items"},
                 {1, "tiny item", "1 tiny item"},  {-1, "item", "-1 items"}};
    for (const auto& c : cases)
        EXPECT_EQ(Fmt::counted(c.n, QString::fromUtf8(c.noun), english), QString::fromUtf8(c.text)) << c.n;
}

TEST(Format, ScannedAgoUsesTheLargestFittingUnit)
{
    const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);
    struct Case { qint64 secondsAgo; const char* text; };
    // A negative age is a scan time later than now. Units round down: 15 days is 2 weeks, 400 days
    // is 1 year.
    const Case cases[] = {
        {-600, "scanned just now"}, {0, "scanned just now"}, {44, "scanned just now"},
        {45, "scanned 45 seconds ago"}, {60, "scanned 1 minute ago"}, {300, "scanned 5 minutes ago"},
        {7200, "scanned 2 hours ago"}, {2 * 86400, "scanned 2 days ago"},
        {15 * 86400, "scanned 2 weeks ago"}, {62 * 86400, "scanned 2 months ago"},
        {400 * 86400, "scanned 1 year ago"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scannedAgo(now.addSecs(-c.secondsAgo), now), QString::fromLatin1(c.text)) << c.secondsAgo;
}

TEST(Format, TildeStandsForTheHomeFolderOnlyAsAWholeFolder)
{
    struct Case { const char* path; const char* shown; };
    // /home/anna begins with the home path but not at a folder boundary, so it stays whole.
    for (const Case& c : {Case{"/home/ann", "~"}, Case{"/home/ann/Music", "~/Music"}, Case{"/home/anna", "/home/anna"},
                          Case{"/srv/home/ann", "/srv/home/ann"}})
        EXPECT_EQ(Fmt::tildePath(QString::fromLatin1(c.path), QStringLiteral("/home/ann")), QString::fromLatin1(c.shown));
    // With / as home, every absolute path would otherwise match.
    EXPECT_EQ(Fmt::tildePath(QStringLiteral("/x"), QStringLiteral("/")), QStringLiteral("/x"));
}

TEST(Format, FolderNameIsTheLastComponent)
{
    const std::pair<QString, QString> names[] = {{"/", "/"},
                                                 {"/home/a/Documents", "Documents"},
                                                 {"/home/a/My Files/", "My Files"},
                                                 {"/data//é", "é"},
                                                 {"relative", "relative"}};
    for (const auto& [path, name] : names)
        EXPECT_EQ(Fmt::folderName(path), name) << path.toStdString();
}

TEST(Format, SizesTakeTheLocalesDecimalSeparator)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Fmt::parts(1500).first, QStringLiteral("1,5"));
    // No grouping separator is added, even in German.
    EXPECT_EQ(Fmt::parts(999999).first, QStringLiteral("1000"));
    EXPECT_EQ(Fmt::parts(2000).first, QStringLiteral("2"));
    // Later tests in this process expect the earlier default.
    QLocale::setDefault(before);
    EXPECT_EQ(Fmt::size(1500000000), "1.5 GB");
}
