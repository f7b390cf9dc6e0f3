#include "Model/tree/Format.h"

#include <QFileInfo>

#include <array>
#include <cstdio>

namespace Fmt {

std::pair<QString, QString> parts(std::int64_t bytes)
{
    static constexpr std::array<const char*, 6> units{"bytes", "KB", "MB", "GB", "TB", "PB"};
    const std::int64_t v = bytes > 0 ? bytes : 0;
    if (bytes < 1000)
        return {QString::number(v), v == 1 ? QStringLiteral("byte") : QStringLiteral("bytes")};
    double x = double(v) / 1000.0;
    std::size_t unit = 1;
    while (x >= 1000.0 && unit < 5) {
        x /= 1000.0;
        ++unit;
    }
    // Not localised on purpose: sizes always use a point and no grouping.
    char text[64];
    std::snprintf(text, sizeof text, x < 99.95 ? "%.1f" : "%.0f", x);
    QString number = QString::fromLatin1(text);
    if (number.endsWith(QLatin1String(".0")))
        number.chop(2);
    return {number, QString::fromLatin1(units[unit])};
}

QString size(std::int64_t bytes)
{
    auto [number, unit] = parts(bytes);
    return number + QLatin1Char(' ') + unit;
}

QString count(std::int64_t n, const QLocale& locale)
{
    QString text = locale.toString(qlonglong(n));
    return text.isEmpty() ? QString::number(n) : text;
}

QString counted(std::int64_t n, const QString& noun, const QLocale& locale)
{
    return count(n, locale) + QLatin1Char(' ') + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

QString tildePath(const QString& path, const QString& home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString relative(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = date.secsTo(now);
    auto phrase = [](qint64 n, const char* unit) {
        return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
    };
    if (seconds < 60)
        return phrase(seconds, "second");
    if (seconds < 3600)
        return phrase(seconds / 60, "minute");
    if (seconds < 86400)
        return phrase(seconds / 3600, "hour");
    const qint64 days = seconds / 86400;
    if (days < 7)
        return phrase(days, "day");
    // Months and years follow the calendar, so "1 month ago" starts on the same day a month back.
    const QDate from = date.toUTC().date(), to = now.toUTC().date();
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    if (to.day() < from.day())
        --months;
    if (months < 1)
        return phrase(days / 7, "week");
    if (months < 12)
        return phrase(months, "month");
    return phrase(months / 12, "year");
}

} // namespace Fmt

QString scannedAgo(const QDateTime& date, const QDateTime& now)
{
    if (date.secsTo(now) < 45)
        return QStringLiteral("scanned just now");
    return QStringLiteral("scanned ") + Fmt::relative(date, now);
}

QString Fmt::folderName(const QString& path)
{
    if (path == QLatin1String("/"))
        return path;
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    return name.isEmpty() ? path : name;
}
