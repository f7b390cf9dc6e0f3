#include "Model/session/CommandLine.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

// What a given path names, through a link too. One that cannot be examined is left to the
// scan, which says why.
enum class Named { folder, regularFile, other };

Named named(const std::string& path)
{
    struct ::stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return Named::folder;
    return S_ISREG(st.st_mode) ? Named::regularFile : Named::other;
}

bool isRegularFile(const std::string& path) { return named(path) == Named::regularFile; }

} // namespace

CommandLine::CommandLine(const QStringList& arguments)
{
    for (const QString& a : arguments)
        this->arguments.push_back(QFile::encodeName(a).toStdString());
}

// The arguments after the program's name, up to "--".
std::pair<CommandLine::Iterator, CommandLine::Iterator> CommandLine::options() const
{
    const auto begin = arguments.begin() + std::min<std::ptrdiff_t>(1, std::ssize(arguments));
    return {begin, std::find(begin, arguments.end(), "--")};
}

std::optional<std::string> CommandLine::positional() const
{
    const auto [begin, optionsEnd] = options();
    const auto path = std::find_if(begin, optionsEnd, [](const std::string& a) { return !a.starts_with('-'); });
    if (path != optionsEnd)
        return *path;
    if (optionsEnd != arguments.end() && optionsEnd + 1 != arguments.end())
        return *(optionsEnd + 1);
    return std::nullopt;
}

// The path given alone, when no "--scan" is: only that one is examined here. "--scan PATH"
// is taken as it is, since examining a path on a mount that does not answer would hang the
// start; its walk, in the background, finds what it is.
std::optional<std::string> CommandLine::given() const
{
    const auto [begin, optionsEnd] = options();
    if (std::find(begin, optionsEnd, "--scan") != optionsEnd)
        return std::nullopt;
    return positional();
}

std::optional<std::string> CommandLine::scanPath() const
{
    const auto [begin, optionsEnd] = options();
    const auto scan = std::find(begin, optionsEnd, "--scan");
    if (scan != optionsEnd)
        return scan + 1 != arguments.end() ? std::optional(*(scan + 1)) : std::nullopt;
    const auto path = positional();
    return path && named(*path) == Named::folder ? path : std::nullopt;
}

std::optional<std::string> CommandLine::scanFile() const
{
    const auto [begin, optionsEnd] = options();
    if (std::find(begin, optionsEnd, "--scan") != optionsEnd)
        return std::nullopt;
    const auto path = positional();
    return path && isRegularFile(*path) ? path : std::nullopt;
}

std::optional<QString> CommandLine::refusal() const
{
    const auto path = given();
    if (!path || named(*path) != Named::other)
        return std::nullopt;
    return QCoreApplication::translate("CommandLine", "“%1” is not a folder").arg(QFile::decodeName(QByteArray::fromStdString(*path)));
}
