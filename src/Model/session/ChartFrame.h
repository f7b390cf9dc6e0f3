#pragma once

#include "Model/tree/FSNode.h"


// The chart's visible window: [s, s + z] of the frame's root spread over the full circle;
// a node n levels below the root is drawn on ring n − d − 1.
struct ViewSpec {
    double s = 0;
    double z = 1;
    double d = 0;
    bool operator==(const ViewSpec&) const = default;
};

// One frame to draw: still (t 1, no `from`), a moment of a zoom, or of the intro.
struct RenderFrame {
    FSNode* root = nullptr;
    ViewSpec view;
    double t = 1;
    FSNode* from = nullptr;
    FSNode* to = nullptr;
    double intro = 1;
};

// What the pointer is over in the chart. Nodes compare by identity, so two nodes with the
// same name and size are different targets.
class HoverTarget {
public:
    enum class Kind { node, smaller, center };

    static HoverTarget node(FSNode* n) { return HoverTarget(Kind::node, n); }
    static HoverTarget smaller(FSNode* folder) { return HoverTarget(Kind::smaller, folder); }
    static HoverTarget center() { return HoverTarget(Kind::center, nullptr); }

    Kind kind() const { return kind_; }
    // The node of a `node` target, or the folder of a `smaller` target; null for `center`.
    FSNode* subject() const { return node_; }
    // The node under the pointer, only for a `node` target.
    FSNode* nodeTarget() const { return kind_ == Kind::node ? node_ : nullptr; }
    bool operator==(const HoverTarget&) const = default;

private:
    HoverTarget(Kind kind, FSNode* node) : kind_(kind), node_(node) {}
    Kind kind_;
    FSNode* node_;
};
