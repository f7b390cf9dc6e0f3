#pragma once
// What orbisight-scan --changes prints: what changed between the two newest saved scans of a path.

#include <QString>

// Prints the total change of `path` and its `top` largest changes, as text or JSON; returns
// the exit status (1, with the reason, when the store has fewer than two scans of it).
int printChanges(const QString& path, int top, bool json);
