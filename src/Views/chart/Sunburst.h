#pragma once

#include "Model/session/ChartFrame.h"
#include "Model/changes/ChangeTree.h"
#include "Model/tree/SmallerObjects.h"
#include "Model/session/Theme.h"

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
struct SearchMatches;
class TypeLens;

// The ring chart: drawing one frame and what lies under a point. Children too narrow to
// draw (SmallerObjects) go into their folder's smaller-objects arc. Stateless; everything
// comes from the arguments.
namespace Sunburst {

// Nothing narrower than this many degrees at the current zoom is drawn or hit.
inline constexpr double minimumAngle = SmallerObjects::minimumAngle;
// Rings 0 to 10 exist; nothing is drawn or hit on ring 11 or beyond.
inline constexpr int ringLimit = 11;

// The model's fields that change how a frame looks.
struct Inputs {
    std::optional<HoverTarget> hovered;
    FSNode* highlighted = nullptr;   // emphasised from the sidebar
    FSNode* selected = nullptr;      // outlined
    Rgb focusColor = Palette::white; // the centre label's colour
    const ChangeTree* changes = nullptr;   // when set, segments are coloured by their change
    const SearchMatches* found = nullptr; // while finding: these stand out, the rest dims
    const TypeLens* types = nullptr;      // when set, segments are coloured by kind of file
};

// Draws `frame` into an area of `area` points starting at the painter's origin. No frame
// draws nothing. The painter's state is left as it was found.
void draw(QPainter& painter, QSizeF area, const std::optional<RenderFrame>& frame, const Inputs& inputs);

// What lies under `at` in the still view of `focus` drawn into an area of `size`.
std::optional<HoverTarget> hit(QPointF at, QSizeF size, FSNode* focus);

} // namespace Sunburst
