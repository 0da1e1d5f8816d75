#pragma once
// A scrolling area: its first child is the content (usually a list with fitContent), placed from the
// view's top-left corner and moved by the scroll offset; what lies outside the view is cut off when
// drawn. A drag that starts anywhere in the view scrolls it (a press that moves past the canvas's
// drag threshold stops being a tap on the button under it), so does the mouse wheel over it, and
// ScrollToShow brings a widget of the content into view (what the focus does for keys and
// gamepads).
#include "engine/ui/Widget.h"

namespace Engine {

class ScrollViewWidget : public Widget {
public:
    explicit ScrollViewWidget(std::string name = "Scroll");

    bool vertical = true;
    bool horizontal = false;
    // Canvas units a wheel notch moves.
    float wheelStep = 120;

    Widget* Content() const { return ChildCount() > 0 ? &Child(0) : nullptr; }
    // How far the content is moved: x to the left, y upward (0 shows its top-left corner).
    Vector2 ScrollOffset() const { return offset; }
    // Kept within 0..MaxScroll on the axes that scroll.
    void SetScrollOffset(Vector2 value);
    void ScrollBy(Vector2 delta) { SetScrollOffset(offset + delta); }
    // The content's size beyond the view's (0 when it fits).
    Vector2 MaxScroll() const;
    // The least scroll that puts `descendant`'s rectangle inside the view (its top first when it is
    // taller than the view). Does nothing for a widget outside the content.
    void ScrollToShow(const Widget& descendant);

    bool HandlesPointer() const override { return true; }
    bool ClipsChildren() const override { return true; }
    void ArrangeChildren() override;

private:
    Vector2 ContentSize() const;
    Vector2 offset;
};

} // namespace Engine
