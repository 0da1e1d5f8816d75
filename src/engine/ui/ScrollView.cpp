/*
 * Keeps the scroll offset of a content widget and turns it into that widget's position. Changes
 * pass through SetScrollOffset, which clamps them to MaxScroll, but the content is moved only in
 * ArrangeChildren, so a new offset shows after the next layout. ScrollToShow goes the other way,
 * from laid-out rectangles to the offset needed.
 */
#include "engine/ui/ScrollView.h"

#include "engine/ui/Canvas.h"

#include <algorithm>

namespace Engine {

ScrollViewWidget::ScrollViewWidget(std::string name) : Widget(std::move(name)) {}

Vector2 ScrollViewWidget::ContentSize() const {
    Widget* content = Content();
    return content ? content->PreferredSize() : Vector2{};
}

Vector2 ScrollViewWidget::MaxScroll() const {
    const Vector2 view = LocalRect().Size();
    const Vector2 content = ContentSize();
    // Content 900 high in a view of 600 can scroll by 300; shorter content gives 0, never a
    // negative range.
    return {horizontal ? std::max(0.0f, content.x - view.x) : 0.0f,
            vertical ? std::max(0.0f, content.y - view.y) : 0.0f};
}

void ScrollViewWidget::SetScrollOffset(Vector2 value) {
    const Vector2 max = MaxScroll();
    offset = {std::clamp(value.x, 0.0f, max.x), std::clamp(value.y, 0.0f, max.y)};
}

void ScrollViewWidget::ArrangeChildren() {
    Widget* content = Content();
    if (!content) return;
    // The view may have shrunk, or the content lost items, since the offset was set.
    SetScrollOffset(offset);
    content->anchorMin = content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    content->anchoredPosition = {-offset.x, offset.y};
}

void ScrollViewWidget::ScrollToShow(const Widget& descendant) {
    const Widget* content = Content();
    bool inside = false;
    for (const Widget* w = &descendant; w; w = w->Parent())
        if (w == content) inside = true;
    if (!inside) return;
    // The rectangles compared below must reflect the current offset, as the delta is added to it.
    if (Canvas* c = OwnerCanvas()) c->Layout();
    const Rect view = WorldBounds();
    const Rect item = descendant.WorldBounds();
    Vector2 delta;
    if (vertical) {
        // Canvas y points up; a larger offset moves the content up.
        if (item.max.y > view.max.y || item.Size().y > view.Size().y)
            delta.y = view.max.y - item.max.y;
        else if (item.min.y < view.min.y)
            delta.y = view.min.y - item.min.y;
    }
    if (horizontal) {
        if (item.min.x < view.min.x || item.Size().x > view.Size().x)
            delta.x = item.min.x - view.min.x;
        else if (item.max.x > view.max.x)
            delta.x = item.max.x - view.max.x;
    }
    // With a view from 0 to 600 and an item from -80 to 20, delta.y is 80 and the content moves up
    // until the item's bottom edge meets the view's.
    ScrollBy(delta);
}

} // namespace Engine
