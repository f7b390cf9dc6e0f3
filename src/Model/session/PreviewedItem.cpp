#include "Model/session/PreviewedItem.h"

#include <algorithm>

void PreviewedItem::toggle()
{
    if (node_) {
        show(nullptr);
        return;
    }
    if (FSNode* node = navigator_.itemInQuestion(); ItemActions::isItem(node))
        show(node);
}

bool PreviewedItem::isGone(const FSNode* node) const
{
    if (!node->insideDetached())
        return false;
    const auto& items = collector_.items();
    return std::none_of(items.begin(), items.end(), [&](const FSNode* c) { return node->isDescendant(c); });
}

void PreviewedItem::dropGone()
{
    if (node_ && isGone(node_))
        show(nullptr);
}

void PreviewedItem::show(FSNode* node)
{
    if (node && (!ItemActions::isItem(node) || isGone(node)))
        return;
    assign(node_, node, &PreviewedItem::changed);
}
