#pragma once
// orbisight-scan run with rights that are not its caller's: through pkexec (PKEXEC_UID set) or
// with a set-user-ID bit (real and effective users differ). Then it may only read sizes and
// names and write them to its standard output: one form is let through, `--export -` with the
// scan's rules and one absolute folder; every option that writes, reads a file or asks for
// anything else is refused, and so is a path that is not a folder.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace PrivilegedRun {

// Whether this process runs with rights its caller may not have.
bool elevated();
// Why the arguments `native` (argv, the program first) are refused to a privileged run;
// nothing when they are the one form let through.
std::optional<QString> refusal(const std::vector<std::string>& native);
// Ends the process as soon as the reader of standard output goes away: a privileged scan
// cannot be stopped by the user's signals, but it can by closing the pipe.
void endWithReader();
// Whether the walk reports how far it has come to the window reading its export: run so,
// exporting to standard output, its standard error a pipe rather than a terminal.
bool reportsWalk(bool toOutput);
// Writes one such report of the walk so far on standard error, in one write.
void reportWalk(std::int64_t items, std::int64_t bytes, const QString& current);

} // namespace PrivilegedRun
