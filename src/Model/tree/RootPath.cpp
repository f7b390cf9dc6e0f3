/*
 * Makes a path absolute by its spelling alone, then resolves it through realpath. The text form of
 * canonical encodes its path and hands it to the byte form. Cleaning comes first, so ".." drops
 * the name written before it, even a symbolic link's.
 */
#include "Model/tree/RootPath.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace RootPath {

QString clean(const QString& path)
{
    // Empty stays empty; made absolute, it would name the working folder.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

namespace {

std::string workingFolder()
{
    // Given no buffer, getcwd allocates one with malloc, hence std::free.
    std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
    return here ? std::string(here.get()) : std::string("/");
}

} // namespace

std::string clean(const std::string& path)
{
    if (path.empty())
        return path;
    const std::string absolute = path.front() == '/' ? path : workingFolder() + '/' + path;
    // Views into `absolute`, which must outlive them unchanged.
    std::vector<std::string_view> parts;
    std::string_view rest(absolute);
    while (!rest.empty()) {
        // The last part has no slash after it: find gives npos, cut here to the length left.
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (part.empty() || part == ".")
            continue;
        // At the root ".." has nothing to drop: "/../a/./b//" gives "/a/b".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty())
        return "/";
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

std::optional<std::string> canonical(const std::string& path)
{
    // Sets errno as a failed realpath does, so callers can read it either way.
    if (path.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(clean(path).c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

std::optional<QString> canonical(const QString& path)
{
    const std::optional<std::string> real = canonical(QFile::encodeName(clean(path)).toStdString());
    if (!real)
        return std::nullopt;
    return QFile::decodeName(QByteArray::fromStdString(*real));
}

}
