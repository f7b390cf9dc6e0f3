#pragma once
// The "smaller objects" rule: which children of a folder are too narrow at the current zoom
// to get a segment of their own, and so are folded into the folder's smaller-objects arc.
// The chart draws and hits by it; the sidebar lists what it folds.

#include <cstdint>
#include <vector>

class FSNode;

namespace SmallerObjects {

// Nothing narrower than this many degrees at the current zoom gets a segment of its own.
inline constexpr double minimumAngle = 0.4;

// Whether a segment spanning `degrees` at the current zoom is too narrow to draw apart, or
// wide enough; an angle that is not a number is neither.
inline bool tooNarrow(double degrees) { return degrees < minimumAngle; }
inline bool wideEnough(double degrees) { return degrees >= minimumAngle; }

struct Smaller {
    std::vector<FSNode*> nodes;   // largest first, as the folder lists them
    std::int64_t bytes = 0;
};

// The children of `folder` that a still view of `focus` draws too narrow to see, and their
// bytes together with the bytes of `folder` that have no node.
Smaller of(const FSNode& folder, const FSNode& focus);

} // namespace SmallerObjects
