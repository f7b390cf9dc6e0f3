#pragma once
// File URLs that carry a path's own bytes. A name need not be UTF-8; a URL made from the
// path as text would name another file (or none), so every action on an item goes through
// these two.

#include <QUrl>

#include <string>

namespace FileUrl {
// file:// and the path's bytes, percent-encoded.
QUrl fromNative(const std::string& path);
// The bytes of a local file URL's path; empty for any other URL.
std::string toNative(const QUrl& url);
}
