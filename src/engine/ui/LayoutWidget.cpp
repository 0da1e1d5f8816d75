/*
 * Measures and places active children as a vertical list, a horizontal list or a grid. ContentSize
 * adds up the children's sizes, PreferredSize and FitSize apply the total to the container, and
 * ArrangeChildren overwrites each child's anchors, size and position. Inactive children take up no
 * space and no grid cell.
 */
#include "engine/ui/LayoutWidget.h"

#include <algorithm>
#include <cmath>

namespace Engine {

LayoutWidget::LayoutWidget(std::string n, LayoutMode m) : Widget(std::move(n)), mode(m) {}

int LayoutWidget::ColumnCount() const {
    if (mode != LayoutMode::Grid) return 1;
    if (columns > 0) return columns;
    float inner = LocalRect().Size().x - padding.left - padding.right;
    // n columns need only n - 1 gaps, hence the spacing added to the width: 320 wide with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The result is at least 1 because callers divide by
    // it.
    return std::max(1, int(std::floor((inner + spacing) / std::max(1.0f, cellSize.x + spacing))));
}

Vector2 LayoutWidget::ContentSize() const {
    int n = 0;
    float main = 0, cross = 0;
    for (size_t i = 0; i < ChildCount(); ++i) {
        const Widget& c = Child(i);
        if (!c.active) continue;
        Vector2 s = c.PreferredSize();
        if (mode == LayoutMode::Vertical) {
            main += s.y, cross = std::max(cross, s.x);
        } else if (mode == LayoutMode::Horizontal) {
            main += s.x, cross = std::max(cross, s.y);
        }
        ++n;
    }
    if (mode == LayoutMode::Grid) {
        int cols = ColumnCount();
        // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        int rows = n == 0 ? 0 : (n + cols - 1) / cols;
        int usedCols = std::min(n, cols);
        return {padding.left + padding.right + float(usedCols) * cellSize.x +
                    float(std::max(0, usedCols - 1)) * spacing,
                padding.top + padding.bottom + float(rows) * cellSize.y +
                    float(std::max(0, rows - 1)) * rowSpacing};
    }
    main += float(std::max(0, n - 1)) * spacing;
    if (mode == LayoutMode::Vertical)
        return {cross + padding.left + padding.right, main + padding.top + padding.bottom};
    return {main + padding.left + padding.right, cross + padding.top + padding.bottom};
}

Vector2 LayoutWidget::PreferredSize() const {
    if (!fitContent) return sizeDelta;
    Vector2 c = ContentSize();
    // Only the main axis follows the content; the other keeps its set size. A grid grows downward
    // like a vertical list.
    if (mode == LayoutMode::Vertical) return {sizeDelta.x, c.y};
    if (mode == LayoutMode::Horizontal) return {c.x, sizeDelta.y};
    return {sizeDelta.x, c.y};
}

void LayoutWidget::FitSize() {
    if (!fitContent) return;
    Vector2 c = ContentSize();
    if (mode == LayoutMode::Horizontal) {
        sizeDelta.x = c.x;
    } else {
        sizeDelta.y = c.y;
    }
}

void LayoutWidget::ArrangeChildren() {
    Rect r = LocalRect();
    // Placement is from the top-left corner of the inner box, in the children's anchor space: the
    // children are anchored at the container's top-left.
    float innerW = r.Size().x - padding.left - padding.right;
    float innerH = r.Size().y - padding.top - padding.bottom;
    float cursor = 0;
    int index = 0;
    int cols = ColumnCount();
    for (size_t i = 0; i < ChildCount(); ++i) {
        Widget& c = Child(i);
        if (!c.active) continue;
        Vector2 size = c.PreferredSize();
        float x = 0, y = 0; // top-left of the child, from the inner box's top-left, y down
        if (mode == LayoutMode::Vertical) {
            // Stretching comes before the alignment, which then has no free width left to share
            // out, so crossAlign has no effect.
            if (stretchCross) size.x = innerW;
            x = (innerW - size.x) * crossAlign;
            y = cursor;
            cursor += size.y + spacing;
        } else if (mode == LayoutMode::Horizontal) {
            if (stretchCross) size.y = innerH;
            x = cursor;
            y = (innerH - size.y) * crossAlign;
            cursor += size.x + spacing;
        } else {
            size = cellSize;
            // `index` counts active children only, so a hidden one leaves no hole. In 3 columns,
            // index 4 lands in column 1 of row 1, counting from 0.
            x = float(index % cols) * (cellSize.x + spacing);
            y = float(index / cols) * (cellSize.y + rowSpacing);
        }
        c.anchorMin = c.anchorMax = {0, 1};
        c.sizeDelta = size;
        // The position is that of the child's pivot, with y negative below the anchor: top padding
        // 10, y 50, height 40 and pivot 0.5 give -(10 + 50 + 20) = -80.
        c.anchoredPosition = {padding.left + x + size.x * c.pivot.x,
                              -(padding.top + y + size.y * (1 - c.pivot.y))};
        ++index;
    }
}

} // namespace Engine
