/*
 * Keeps at most one of a node and a folded item, clearing one when the other is set, and signals
 * only when what is previewed changes. Nodes must be items still in the scan; paths must lie below
 * the top of the tree the navigator is looking at.
 */
#include "Model/session/PreviewedItem.h"

#include <algorithm>

void PreviewedItem::toggle()
{
    if (isOpen()) {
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
    // A detached node that lies within a collected item is not gone yet.
    const auto& items = collector_.items();
    return std::none_of(items.begin(), items.end(), [&](const FSNode* c) { return node->isDescendant(c); });
}

bool PreviewedItem::belowRoot(const std::string& path) const
{
    const FSNode* top = navigator_.focus();
    if (!top)
        return false;
    while (top->parent())
        top = top->parent();
    const std::string root = top->nativePath();
    // The slash keeps /database from passing as lying below /data.
    const std::string above = root == "/" ? root : root + '/';
    return path.size() > above.size() && path.starts_with(above) && path.find("/../") == std::string::npos
        && !path.ends_with("/..");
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
    // While a folded item is shown node_ is null, so closing with null must still get past this
    // check.
    if (node == node_ && !folded_)
        return;
    node_ = node;
    folded_.reset();
    Q_EMIT changed();
}

void PreviewedItem::showPath(std::string path, QString name, std::int64_t size)
{
    if (path.empty()) {
        show(nullptr);
        return;
    }
    if (!belowRoot(path))
        return;
    FoldedItem item{std::move(path), std::move(name), size};
    if (!node_ && folded_ == item)
        return;
    node_ = nullptr;
    folded_ = std::move(item);
    Q_EMIT changed();
}
