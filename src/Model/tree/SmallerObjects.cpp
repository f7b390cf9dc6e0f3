#include "Model/tree/SmallerObjects.h"

#include "Model/tree/FSNode.h"

namespace SmallerObjects {

Smaller of(const FSNode& folder, const FSNode& focus)
{
    // A child's angle in a still view of the focus is its share of the focus's full turn.
    const double total = double(focus.size());
    Smaller result;
    result.bytes = folder.smallSize();
    for (FSNode* child : folder.children()) {
        if (tooNarrow(double(child->size()) / total * 360)) {
            result.nodes.push_back(child);
            result.bytes += child->size();
        }
    }
    return result;
}

} // namespace SmallerObjects
