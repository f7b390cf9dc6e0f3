#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The window's arguments as the system gave them: bytes, since a path need not be UTF-8.
struct CommandLine {
    CommandLine(std::vector<std::string> arguments) : arguments(std::move(arguments)) {}
    CommandLine(int argc, char** argv) : arguments(argv, argv + argc) {}
    // Arguments given as text, as tests give them.
    CommandLine(const QStringList& arguments);
    CommandLine(std::initializer_list<QString> arguments) : CommandLine(QStringList(arguments)) {}

    // What to scan right after start: the first "--scan PATH" (not examined here), else the
    // first argument that is not an option (everything after "--" is one) unless it names a
    // regular file, a pipe, a device or a socket; nothing when neither is given.
    std::optional<std::string> scanPath() const;
    // The scan file (or export) to open right after start: the first argument that is not an
    // option, when it names a regular file and no "--scan" is given.
    std::optional<std::string> scanFile() const;
    // The notice for a path given that is neither scanned nor opened: a pipe, a device (such
    // as /dev/zero) or a socket given as the argument, whose walk would be empty and whose
    // reading might never end: "“/dev/zero” is not a folder". Nothing when the arguments are
    // taken as they are ("--scan PATH" always is).
    std::optional<QString> refusal() const;

    std::vector<std::string> arguments;   // the program's name first

private:
    using Iterator = std::vector<std::string>::const_iterator;
    std::pair<Iterator, Iterator> options() const;
    std::optional<std::string> positional() const;
    // The argument that is examined: the path given alone, when no "--scan" is.
    std::optional<std::string> given() const;
};
