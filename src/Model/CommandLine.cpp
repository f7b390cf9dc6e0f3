/*
 * Keeps the arguments as file system bytes and picks the path to scan from them: the value after
 * --scan first, then the first plain argument, then the one after "--".
 */
#include "Model/CommandLine.h"

#include <QFile>

#include <algorithm>

CommandLine::CommandLine(const QStringList& arguments)
{
    for (const QString& a : arguments)
        this->arguments.push_back(QFile::encodeName(a).toStdString());
}

std::optional<std::string> CommandLine::scanPath() const
{
    // Skips the program name; the minimum keeps begin within an empty list.
    const auto begin = arguments.begin() + std::min<std::ptrdiff_t>(1, std::ssize(arguments));
    const auto optionsEnd = std::find(begin, arguments.end(), "--");
    const auto scan = std::find(begin, optionsEnd, "--scan");
    if (scan != optionsEnd)
        return scan + 1 != arguments.end() ? std::optional(*(scan + 1)) : std::nullopt;
    const auto path = std::find_if(begin, optionsEnd, [](const std::string& a) { return !a.starts_with('-'); });
    if (path != optionsEnd)
        return *path;
    if (optionsEnd != arguments.end() && optionsEnd + 1 != arguments.end())
        return *(optionsEnd + 1);
    return std::nullopt;
}
