#pragma once
// Where the keyboard's selection and the focus go when an item leaves the chart for the
// collector: the focus out of the item, the selection on to the segment beside it, as a list
// moves on past a removed row; nothing stays selected when there is none.

#include "Model/session/Navigator.h"
#include "Model/tree/FSNode.h"

#include <optional>

class SelectionAfterCollect {
public:
    explicit SelectionAfterCollect(Navigator& navigator) : navigator_(navigator) {}

    // `node` is about to be collected.
    void collecting(FSNode* node);
    // It has left the chart.
    void collected();

private:
    Navigator& navigator_;
    std::optional<FSNode*> next_;
};
