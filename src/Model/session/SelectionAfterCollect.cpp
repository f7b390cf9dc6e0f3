/*
 * Moves focus and selection off a node in two steps: collecting() picks the successor while the
 * node is still in place, and collected() selects it afterwards.
 */
#include "Model/session/SelectionAfterCollect.h"

void SelectionAfterCollect::collecting(FSNode* node)
{
    if (navigator_.focus() && navigator_.focus()->isDescendant(node))
        navigator_.navigate(node->parent(), Navigator::History::record, Navigator::Motion::instant);
    next_.reset();
    if (FSNode* selected = navigator_.selected(); selected && selected->isDescendant(node)) {
        FSNode* next = Navigator::stepFrom(node, navigator_.focus(), Navigator::Step::next);
        // A successor inside the node would leave with it, so none is kept.
        next_ = next && !next->isDescendant(node) ? next : nullptr;
    }
}

void SelectionAfterCollect::collected()
{
    navigator_.clearPointer();
    if (next_)
        navigator_.setSelected(*next_);
    next_.reset();
}
