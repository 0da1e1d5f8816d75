#pragma once
// Lists and grids: a container that places its active children one after another, from its top-left
// corner inward by the padding. A vertical list stacks them downward, a horizontal list rightward, a
// grid fills rows of equal cells. With `fitContent` the container grows along its main axis to hold
// them all (the content of a scrolling list).
#include "engine/ui/Widget.h"

namespace Engine {

enum class LayoutMode { Vertical, Horizontal, Grid };

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutWidget : public Widget {
public:
    explicit LayoutWidget(std::string name = "Layout", LayoutMode mode = LayoutMode::Vertical);
    WidgetKind Kind() const override { return WidgetKind::Layout; }

    LayoutMode mode;
    float spacing = 0;    // between children (lists); horizontal gap of a grid
    float rowSpacing = 0; // vertical gap of a grid
    Padding padding;
    Vector2 cellSize{100, 100}; // grid cells
    int columns = 0;            // grid: fixed columns, or 0 for as many as fit
    // Across the main axis, children are placed at the start (0), centre (0.5) or end (1).
    float crossAlign = 0;
    // Children are stretched across the main axis to the container's inner size.
    bool stretchCross = false;
    bool fitContent = false;

    void FitSize() override;
    void ArrangeChildren() override;
    Vector2 PreferredSize() const override;
    // The children's extent along both axes, padding included.
    Vector2 ContentSize() const;
    int ColumnCount() const;
};

} // namespace Engine
