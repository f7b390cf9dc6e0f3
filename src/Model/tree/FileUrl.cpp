#include "Model/tree/FileUrl.h"

#include <QByteArray>

QUrl FileUrl::fromNative(const std::string& path)
{
    const QByteArray bytes = QByteArray::fromStdString(path).toPercentEncoding("/");
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + bytes, QUrl::StrictMode);
}

std::string FileUrl::toNative(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The fully encoded form keeps escapes of bytes that are not UTF-8 as they came.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}
