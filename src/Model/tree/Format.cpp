/*
 * Turns sizes, counts, paths and dates into the short texts shown to the user. Sizes are split by
 * parts() and joined by size(); counted() builds on count() for its digits, and scannedAgo() wraps
 * relative(). Nothing is kept between calls, but words come from the translation catalogue and
 * digits from a locale, so the same input can read differently for another language.
 */
#include "Model/tree/Format.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace Fmt {

// Number and unit come apart so that a caller can place them separately. Units step by 1000, not
// 1024, and a negative size reads as 0.
std::pair<QString, QString> parts(std::int64_t bytes)
{
    static constexpr std::array<const char*, 6> units{"bytes", QT_TRANSLATE_NOOP("Fmt", "KB"), QT_TRANSLATE_NOOP("Fmt", "MB"),
                                                      QT_TRANSLATE_NOOP("Fmt", "GB"), QT_TRANSLATE_NOOP("Fmt", "TB"),
                                                      QT_TRANSLATE_NOOP("Fmt", "PB")};
    const std::int64_t v = bytes > 0 ? bytes : 0;
    if (bytes < 1000)
        return {QString::number(v), QCoreApplication::translate("Fmt", "byte(s)", "the unit after a number of bytes", int(v))};
    double x = double(v) / 1000.0;
    std::size_t unit = 1;
    // Stops at the last unit, so anything larger is a growing number of PB. 1,500,000 bytes go to
    // 1500, then 1.5, in MB.
    while (x >= 1000.0 && unit < 5) {
        x /= 1000.0;
        ++unit;
    }
    // The user's decimal separator ("1,5 GB" in German), never grouped: sizes are short.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // One decimal below 99.95, none from there on, where rounding would already give "100.0".
    QString number = locale.toString(x, 'f', x < 99.95 ? 1 : 0);
    // A bare zero decimal is dropped: 2000 bytes read "2 KB", not "2.0 KB". It is built from the
    // locale so that other separators and digits match as well.
    const QString zero = locale.decimalPoint() + locale.zeroDigit();
    if (number.endsWith(zero))
        number.chop(zero.size());
    return {number, QCoreApplication::translate("Fmt", units[unit])};
}

QString size(std::int64_t bytes)
{
    auto [number, unit] = parts(bytes);
    return number + QLatin1Char(' ') + unit;
}

QString count(std::int64_t n, const QLocale& locale)
{
    QString text = locale.toString(qlonglong(n));
    // Plain digits stand in if the locale produces no text.
    return text.isEmpty() ? QString::number(n) : text;
}

namespace {
// The counted nouns the program writes, each with its plural forms in the catalogue.
struct CountedNoun {
    // `noun` is the key callers pass, and `phrase` the text looked up in the catalogue.
    const char* noun;
    const char* phrase;
};
constexpr CountedNoun countedNouns[] = {
    {"item", QT_TRANSLATE_N_NOOP("Fmt", "%n item(s)")},
    {"tiny item", QT_TRANSLATE_N_NOOP("Fmt", "%n tiny item(s)")},
    {"file", QT_TRANSLATE_N_NOOP("Fmt", "%n file(s)")},
    {"folder", QT_TRANSLATE_N_NOOP("Fmt", "%n folder(s)")},
    {"group", QT_TRANSLATE_N_NOOP("Fmt", "%n group(s)")},
    {"exclusion", QT_TRANSLATE_N_NOOP("Fmt", "%n exclusion(s)")},
};
}

QString counted(std::int64_t n, const QString& noun, const QLocale& locale)
{
    for (const CountedNoun& c : countedNouns) {
        if (noun != QLatin1String(c.noun))
            continue;
        // The catalogue picks the plural form and writes the plain number; the count is then
        // grouped by the locale asked for. A negative count (never shown) takes zero's form.
        const int clamped = int(std::clamp<std::int64_t>(n, 0, INT32_MAX));
        QString text = QCoreApplication::translate("Fmt", c.phrase, nullptr, clamped);
        const QString plain = QString::number(clamped);
        const qsizetype at = text.indexOf(plain);
        // The true count replaces the clamped one: 3,000,000,000 files are translated as
        // 2147483647, then that number is swapped for the full one. A translation that spells no
        // number is left alone.
        return at < 0 ? text : text.replace(at, plain.size(), count(n, locale));
    }
    // A noun not in the table gets an English plural and no translation.
    return count(n, locale) + QLatin1Char(' ') + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

QString tildePath(const QString& path, const QString& home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The slash keeps siblings out: with home "/home/user", "/home/user2" stays whole and
    // "/home/user/docs" becomes "~/docs".
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString relative(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = date.secsTo(now);
    auto phrase = [](qint64 n, const char* words) {
        // Capped because translate() takes the count as an int.
        return QCoreApplication::translate("Fmt", words, nullptr, int(std::min<qint64>(n, INT32_MAX)));
    };
    if (seconds < 60)
        return phrase(seconds, QT_TRANSLATE_N_NOOP("Fmt", "%n second(s) ago"));
    if (seconds < 3600)
        return phrase(seconds / 60, QT_TRANSLATE_N_NOOP("Fmt", "%n minute(s) ago"));
    if (seconds < 86400)
        return phrase(seconds / 3600, QT_TRANSLATE_N_NOOP("Fmt", "%n hour(s) ago"));
    const qint64 days = seconds / 86400;
    if (days < 7)
        return phrase(days, QT_TRANSLATE_N_NOOP("Fmt", "%n day(s) ago"));
    // Months and years follow the calendar, so "1 month ago" starts on the same day a month back.
    const QDate from = date.toUTC().date(), to = now.toUTC().date();
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // A month counts only once its day is reached: 20 January to 19 February is 0 months, and 30
    // days then read as 4 weeks.
    if (to.day() < from.day())
        --months;
    if (months < 1)
        return phrase(days / 7, QT_TRANSLATE_N_NOOP("Fmt", "%n week(s) ago"));
    if (months < 12)
        return phrase(months, QT_TRANSLATE_N_NOOP("Fmt", "%n month(s) ago"));
    return phrase(months / 12, QT_TRANSLATE_N_NOOP("Fmt", "%n year(s) ago"));
}

} // namespace Fmt

QString scannedAgo(const QDateTime& date, const QDateTime& now)
{
    // Also catches a date later than `now`, whose difference is negative.
    if (date.secsTo(now) < 45)
        return QCoreApplication::translate("Fmt", "scanned just now");
    return QCoreApplication::translate("Fmt", "scanned %1", "%1 is a time ago: scanned 5 minutes ago").arg(Fmt::relative(date, now));
}

QString Fmt::folderName(const QString& path)
{
    if (path == QLatin1String("/"))
        return path;
    // Cleaning drops a trailing slash, without which "/data/docs/" would have an empty file name
    // instead of "docs". If no name is left, the path is returned as given.
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}
