/*
 * Runs a widget tree on the screen: one pointer goes in, a list of quads comes out. ProcessPointer
 * turns the first touch's phase into PointerDownAt, PointerMoveAt and PointerUpAt, which share
 * `pressed` and `dragging`. Hit tests and BuildDrawList both lay the tree out first, so they work
 * on current sizes. Widget handlers run between BeginDispatch and EndDispatch, and widgets buried
 * meanwhile stay alive until the outermost dispatch ends.
 */
#include "engine/ui/Canvas.h"

#include "engine/input/InputState.h"
#include "engine/render/Font.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Canvas::Canvas() : root(std::make_unique<Widget>("Root")) {
    root->SetCanvas(this);
    root->Stretch();
    root->raycastTarget = false;
    scratch.reserve(32);
}

Canvas::~Canvas() {
    // The tree goes first, while the canvas it reports to is still whole.
    pressed = nullptr;
    root.reset();
}

// `pressed` and `dragging` do not own their widgets, so one that goes away must be dropped from
// both or they would dangle.
void Canvas::Forget(Widget* w) {
    if (pressed == w) pressed = nullptr;
    if (dragging == w) dragging = nullptr;
}

void Canvas::Bury(std::unique_ptr<Widget> w) {
    // Nothing in the buried subtree may keep the press.
    for (Widget* p = pressed; p; p = p->Parent())
        if (p == w.get()) pressed = nullptr;
    for (Widget* p = dragging; p; p = p->Parent())
        if (p == w.get()) dragging = nullptr;
    // Moved last, since the loops above still compare against `w`.
    graveyard.push_back(std::move(w));
}

void Canvas::EndDispatch() {
    // Handlers can nest; only the outermost call may free widgets, as outer ones may still be
    // using them.
    if (--dispatchDepth > 0) return;
    // Widgets destroyed here may be removed by their own destructors' listeners: take them out first.
    std::vector<std::unique_ptr<Widget>> doomed = std::move(graveyard);
    graveyard.clear();
}

// Climbs to the topmost parent: a removed widget ends at something other than the root, and null
// gives false.
bool Canvas::Contains(const Widget* w) const {
    while (w && w->Parent())
        w = w->Parent();
    return w == root.get();
}

void Canvas::SetScreenSize(int w, int h) {
    // At least 1, so ScaleFactor never takes the logarithm of zero.
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
}

// Blends the width and height ratios in log space. With a 540 x 960 reference on a 1080 x 960
// screen, lw = 1 and lh = 0: a match of 0 gives 2, 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
float Canvas::ScaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float lw = std::log2(float(screenWidth) / referenceResolution.x);
    float lh = std::log2(float(screenHeight) / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::Size() const {
    return Vector2{float(screenWidth), float(screenHeight)} / ScaleFactor();
}

void Canvas::Layout() {
    Vector2 size = Size();
    root->Resolve(Rect{{0, 0}, size}, Affine2D{});
}

void Canvas::Collect(Widget& w, Vector2 p, bool blocked, std::vector<Widget*>& out) {
    if (!w.active) return;
    // Blocking is inherited by the whole subtree, whereas a widget that merely isn't a hit itself
    // still has its children tested.
    blocked = blocked || !w.blocksRaycasts;
    if (!blocked && w.IsGraphic() && w.raycastTarget && w.ContainsCanvasPoint(p)) out.push_back(&w);
    for (size_t i = 0; i < w.ChildCount(); ++i)
        Collect(w.Child(i), p, blocked, out);
}

void Canvas::HitTest(Vector2 screenPoint, std::vector<Widget*>& out) {
    out.clear();
    Layout();
    Collect(*root, ScreenToCanvas(screenPoint), false, out);
    // Collected in drawing order; the last drawn is on top.
    std::reverse(out.begin(), out.end());
}

Widget* Canvas::PointerTarget(Vector2 screenPoint) {
    HitTest(screenPoint, scratch);
    if (scratch.empty()) return nullptr;
    // Only the topmost hit and its ancestors are asked, so a graphic that handles nothing still
    // covers the widgets drawn beneath it.
    for (Widget* w = scratch.front(); w; w = w->Parent())
        if (w->HandlesPointer()) return w;
    return nullptr;
}

ScrollViewWidget* Canvas::ScrollViewOf(Widget* w) {
    for (; w; w = w->Parent())
        if (auto* view = dynamic_cast<ScrollViewWidget*>(w)) return view;
    return nullptr;
}

void Canvas::PointerMoveAt(Vector2 screenPoint) {
    // The threshold is in screen pixels. Outside a scroll view the press simply goes on, however
    // far the pointer moves.
    if (!dragging && pressed && Vector2::Distance(screenPoint, pressPoint) > dragThreshold) {
        dragging = ScrollViewOf(pressed);
        // The press became a drag: the button under it is let go without a click.
        if (dragging) {
            Widget* w = pressed;
            // Cleared before the handler runs, so the later release finds no press and makes no
            // click.
            pressed = nullptr;
            BeginDispatch();
            w->PointerUp();
            EndDispatch();
        }
    }
    if (dragging) {
        const Vector2 delta = ScreenToCanvas(screenPoint) - ScreenToCanvas(lastPoint);
        // Dragging up moves the content up; dragging left moves it left.
        dragging->ScrollBy({-delta.x, delta.y});
    }
    // Kept up to date before a drag starts too, so the first scroll step covers only the latest
    // move and not the whole way from the press.
    lastPoint = screenPoint;
}

void Canvas::WheelAt(Vector2 screenPoint, float notches) {
    HitTest(screenPoint, scratch);
    if (scratch.empty()) return;
    if (ScrollViewWidget* view = ScrollViewOf(scratch.front()))
        view->ScrollBy({0, -notches * view->wheelStep});
}

void Canvas::PointerDownAt(Vector2 screenPoint) {
    // Closes a press still open as cancelled, so its widget gets a PointerUp before another is
    // pressed.
    if (pressed) PointerUpAt(screenPoint, true);
    dragging = nullptr;
    pressPoint = lastPoint = screenPoint;
    Widget* target = PointerTarget(screenPoint);
    if (!target || !target->InteractableInHierarchy()) return;
    pressed = target;
    BeginDispatch();
    target->PointerDown();
    EndDispatch();
}

// Always lets the pressed widget go, but clicks only if it is still in the tree, interactable and
// under the pointer. A cancelled release skips the click.
void Canvas::PointerUpAt(Vector2 screenPoint, bool canceled) {
    dragging = nullptr;
    Widget* w = pressed;
    if (!w) return;
    pressed = nullptr;
    BeginDispatch();
    w->PointerUp();
    // The release may have removed the widget (a popup closing itself): no click then.
    if (!canceled && Contains(w)) {
        // Tested again after PointerUp, because that handler may have changed the layout.
        Widget* over = PointerTarget(screenPoint);
        if (over == w && w->InteractableInHierarchy()) w->Click();
    }
    EndDispatch();
}

void Canvas::ProcessPointer(const InputState& input) {
    if (!input.HasFirstTouch()) {
        // The touch vanished without an end phase, so the press is cancelled.
        if (pressed) PointerUpAt({}, true);
        return;
    }
    Vector2 p = input.FirstTouchPosition();
    switch (input.FirstTouchPhase()) {
    case TouchPhase::Began:
        PointerDownAt(p);
        break;
    case TouchPhase::Moved:
        PointerMoveAt(p);
        break;
    case TouchPhase::Ended:
        // A touch can end at a new position; moving there first lets a long jump count as a drag
        // and not as a click.
        PointerMoveAt(p);
        PointerUpAt(p, false);
        break;
    case TouchPhase::Canceled:
        PointerUpAt(p, true);
        break;
    default:
        break;
    }
}

void Canvas::DrawTree(const Widget& w, float alpha, WidgetDrawContext& ctx) {
    if (!w.active) return;
    alpha *= w.alpha;
    // Alpha multiplies down the tree, so a nearly invisible widget hides its whole subtree and
    // none of it needs drawing.
    if (alpha <= 0.001f) return;
    ctx.alpha = alpha;
    w.Draw(ctx);
    // Taken after the widget's own quads, so only its children are clipped. Nested clips cut from
    // the inside out.
    const size_t first = ctx.out.quads.size();
    for (size_t i = 0; i < w.ChildCount(); ++i)
        DrawTree(w.Child(i), alpha, ctx);
    if (w.ClipsChildren()) {
        const Rect bounds = w.WorldBounds();
        ClipQuads(ctx.out.quads, first, {CanvasToScreen(bounds.min), CanvasToScreen(bounds.max)});
    }
}

// Cuts the quads from `first` on to `clip`, packing survivors toward the front; `kept` never
// passes `i`, so no unread quad is overwritten.
void ClipQuads(std::vector<OverlayQuad>& quads, size_t first, const Rect& clip) {
    size_t kept = first;
    for (size_t i = first; i < quads.size(); ++i) {
        OverlayQuad q = quads[i];
        const Vector2 lo = q.corners[0], hi = q.corners[2];
        // Expects the corners counter-clockwise from the minimum; turned, mirrored or empty quads
        // fail this test.
        const bool axisAligned = q.corners[1].y == lo.y && q.corners[1].x == hi.x && q.corners[3].x == lo.x &&
                                 q.corners[3].y == hi.y && hi.x > lo.x && hi.y > lo.y;
        if (!axisAligned) {
            // Turned quads are kept whole while their centre is inside.
            if (!clip.Contains((lo + hi) * 0.5f)) continue;
            quads[kept++] = q;
            continue;
        }
        const Vector2 nlo{std::max(lo.x, clip.min.x), std::max(lo.y, clip.min.y)};
        const Vector2 nhi{std::min(hi.x, clip.max.x), std::min(hi.y, clip.max.y)};
        if (nlo.x >= nhi.x || nlo.y >= nhi.y) continue;
        if (nlo != lo || nhi != hi) {
            // Glyphs keep the part of their atlas cell that stays; shapes are cut as rectangles.
            const Vector2 size = hi - lo, uvSize = q.uvMax - q.uvMin;
            // Texture coordinates shrink in proportion: a quad from x = 0 to 10 cut at 4 starts
            // 0.4 of the way through its uv range.
            const Vector2 uvLo{q.uvMin.x + uvSize.x * (nlo.x - lo.x) / size.x,
                               q.uvMin.y + uvSize.y * (nlo.y - lo.y) / size.y};
            const Vector2 uvHi{q.uvMin.x + uvSize.x * (nhi.x - lo.x) / size.x,
                               q.uvMin.y + uvSize.y * (nhi.y - lo.y) / size.y};
            q.uvMin = uvLo;
            q.uvMax = uvHi;
            q.corners[0] = nlo;
            q.corners[1] = {nhi.x, nlo.y};
            q.corners[2] = nhi;
            q.corners[3] = {nlo.x, nhi.y};
        }
        quads[kept++] = q;
    }
    quads.resize(kept);
}

void Canvas::BuildDrawList(DrawList2D& out, const Font& font) {
    out.Clear();
    // Only the address is kept, so the font must outlive the use of the list.
    out.font = &font;
    Layout();
    WidgetDrawContext ctx{out, font, sprites, ScaleFactor(), 1};
    DrawTree(*root, 1, ctx);
}

Widget* Canvas::Find(std::string_view path) const {
    // The root's name is optional in a path: "Root/Menu" and "Menu" find the same widget.
    if (path.starts_with(root->Name() + "/")) path.remove_prefix(root->Name().size() + 1);
    if (path == root->Name()) return root.get();
    return root->Find(path);
}

} // namespace Engine
