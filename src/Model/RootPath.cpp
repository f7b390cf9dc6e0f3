/*
 * Turns a typed path into an absolute one, by text alone in clean and through the file system in
 * canonical.
 */
#include "Model/RootPath.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <memory>

namespace RootPath {

QString clean(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

std::optional<QString> canonical(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QByteArray native = QFile::encodeName(clean(path));
    // With a null buffer realpath allocates the result itself, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.constData(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return QFile::decodeName(real.get());
}

}
