#pragma once
// What orbisight-scan --duplicates prints: the files below a folder whose contents are the same.

#include <string>

// Finds the duplicates below `root` (its bytes) with `threads` readers and prints them,
// largest waste first, as text or JSON; returns the exit status (1 when the root cannot be
// read). `quiet`: no progress line.
int printDuplicates(const std::string& root, int threads, bool json, bool quiet);
