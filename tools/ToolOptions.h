#pragma once
// What orbisight-scan is asked to do, read from its command line, and how a run ends on an error.

#include "Model/walk/ScanRules.h"
#include "Model/walk/Scanner.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// orbisight-scan's own messages, in the user's language.
struct ScanTool {
    Q_DECLARE_TR_FUNCTIONS(ScanTool)
};

struct Options {
    int depth = 2;
    int top = 10;
    int threads = Scanner::defaultThreads;
    int largest = 0;       // --largest N: the N largest files instead of the tree
    int wait = 30;         // --wait N: seconds a server may stay silent
    bool json = false, quiet = false, save = false, volumes = false, changes = false, duplicates = false;
    ScanRules rules;       // --exclude, --exclude-from, --exclude-caches, --apparent-size
    // The files' names as their bytes, as PATH: a name need not be UTF-8.
    std::string read;      // --read FILE
    std::string exportTo;  // --export FILE
    std::string import;    // --import FILE
    QString path;          // as text, for messages
    std::string rootBytes; // as given: a path need not be UTF-8, and as text names another folder
};

// The options of a run. `native`: the arguments' own bytes; `args`: the same as text. A usage
// error (status 2, one line naming what was wrong) ends the run, and --help or --version
// answers and ends it (status 0).
Options parse(const std::vector<std::string>& native, const QStringList& args);

// Ends the run with `status` and "orbisight-scan: <message>" on standard error.
[[noreturn]] void fail(int status, const QString& message);

// A file name given as bytes, as text for messages.
QString shownName(const std::string& bytes);
