#pragma once
// The root of an interface tree and what it does as a whole: it scales its units to the screen,
// lays out every rectangle, answers which widgets lie under a screen point (topmost first), routes
// the first touch to buttons, and turns the tree into the renderer's overlay quads.
//
// Units: the canvas is authored at `referenceResolution`; on a screen of another size its unit
// scales by a blend of the width and height ratios (`matchWidthOrHeight` 0 follows the width, 1 the
// height), so a portrait layout keeps its proportions on any phone and in a resized window.
#include "engine/render/DrawList2D.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Widget.h"

#include <memory>
#include <vector>

namespace Engine {

class InputState;
class ScrollViewWidget;

class Canvas {
public:
    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Widget& Root() { return *root; }
    const Widget& Root() const { return *root; }

    // --- Scaling
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's size in its own units.
    Vector2 Size() const;
    // Wider than tall: widgets with two placements take their landscape one.
    bool IsLandscape() const { return screenWidth > screenHeight; }
    Vector2 ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }
    Vector2 CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * ScaleFactor(); }

    // Resolves every rectangle from the current fields. The queries below lay out first.
    void Layout();

    // Widgets under a screen point that can be hit (active graphics with raycastTarget, under no
    // group that lets touches through), topmost first. Fills `out` (cleared first).
    void HitTest(Vector2 screenPoint, std::vector<Widget*>& out);
    // The widget a press at the point would go to (the nearest handler above the topmost hit), or
    // none.
    Widget* PointerTarget(Vector2 screenPoint);

    // Routes the first touch of this frame: a touch going down presses the widget under it, and
    // lifting releases it and clicks when still over it. Call once a frame after input.BeginFrame.
    void ProcessPointer(const InputState& input);
    // The same by hand (tests, bots): a touch down, its move, and its release at a point. A press
    // that moves farther than `dragThreshold` pixels inside a scroll view drags the view instead
    // (the press is released without a click).
    void PointerDownAt(Vector2 screenPoint);
    void PointerMoveAt(Vector2 screenPoint);
    void PointerUpAt(Vector2 screenPoint, bool canceled = false);
    // Mouse wheel notches over a point (positive: away from the user, which scrolls up).
    void WheelAt(Vector2 screenPoint, float notches);
    float dragThreshold = 12;
    // The scroll view being dragged, if any.
    ScrollViewWidget* Dragging() const { return dragging; }
    // Whether a widget is still part of this canvas's tree.
    bool Contains(const Widget* w) const;
    // The widget holding the current press, if any.
    Widget* Pressed() const { return pressed; }

    // Draws the tree into `out` (cleared first) in screen pixels.
    void BuildDrawList(DrawList2D& out, const Font& font);

    SpriteLibrary& Sprites() { return sprites; }

    // --- Inspection
    // Path below the root ("HUD/Score"), or starting with the root's name ("Root/HUD/Score").
    Widget* Find(std::string_view path) const;
    Widget* FindByName(std::string_view name) { return root->FindByName(name); }
    template <typename T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }

private:
    friend class Widget;
    void Forget(Widget* w);
    // Widgets removed while the canvas is raising their events die when the events are over.
    bool Dispatching() const { return dispatchDepth > 0; }
    void Bury(std::unique_ptr<Widget> w);
    void BeginDispatch() { ++dispatchDepth; }
    void EndDispatch();
    void Collect(Widget& w, Vector2 p, bool blocked, std::vector<Widget*>& out);
    void DrawTree(const Widget& w, float alpha, WidgetDrawContext& ctx);
    // The scroll view at or above `w`, if any.
    static ScrollViewWidget* ScrollViewOf(Widget* w);

    std::unique_ptr<Widget> root;
    SpriteLibrary sprites;
    int screenWidth = 540, screenHeight = 960;
    Widget* pressed = nullptr;
    ScrollViewWidget* dragging = nullptr;
    Vector2 pressPoint, lastPoint;
    std::vector<Widget*> scratch;
    int dispatchDepth = 0;
    std::vector<std::unique_ptr<Widget>> graveyard;
};

// Cuts the quads from `first` on to `clip` (pixels): axis-aligned quads are trimmed (their atlas
// coordinates with them) or dropped when nothing is left; turned ones stay whole while their centre
// is inside, and are dropped otherwise.
void ClipQuads(std::vector<OverlayQuad>& quads, size_t first, const Rect& clip);

} // namespace Engine
