#pragma once
// The retained interface tree. A widget is a rectangle placed against its parent by anchors, a
// pivot, an offset and a size (the same model the layouts are authored in), with a rotation and a
// scale about its pivot. Any widget also acts as a group: its alpha multiplies into everything below
// it, `interactable` false disables the buttons below it, and `blocksRaycasts` false lets touches
// pass through it and everything below it. Positions are in canvas units (see Canvas), y up.
//
// The tree owns its widgets; a widget removed from the tree is destroyed at once (or, when removed
// from inside one of its own pointer events, right after that event), so keep names or paths, not
// pointers, across frames.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Signal.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Canvas;
class DrawList2D;
class Font;
class SpriteLibrary;

enum class WidgetKind { Plain, Image, Text, Button, Toggle, Layout };

// An affine map of the plane: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const; // identity when singular
    static Affine2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D RotateScale(float degrees, Vector2 scale);
};

struct Rect {
    Vector2 min, max;
    Vector2 Size() const { return max - min; }
    Vector2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// What the draw pass hands each widget.
struct WidgetDrawContext {
    DrawList2D& out;
    const Font& font;
    const SpriteLibrary& sprites;
    float scaleFactor; // canvas units to pixels
    float alpha;       // the product of the groups above and the widget's own
};

class Widget {
public:
    explicit Widget(std::string name = "Widget");
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual WidgetKind Kind() const { return WidgetKind::Plain; }

    // --- Tree
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    Widget* Parent() const { return parent; }
    Canvas* OwnerCanvas() const { return canvas; }
    size_t ChildCount() const { return children.size(); }
    Widget& Child(size_t i) const { return *children.at(i); }
    template <typename T = Widget, typename... A>
    T& Add(A&&... args) {
        auto w = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *w;
        AddChild(std::move(w));
        return ref;
    }
    Widget& AddChild(std::unique_ptr<Widget> child);
    // Destroys a direct child and its subtree. Returns false when it is not a child of this one.
    bool RemoveChild(Widget& child);
    void RemoveAllChildren();
    // Position among its siblings; the last sibling draws on top.
    size_t SiblingIndex() const;
    void SetAsLastSibling();
    // "Panel/Button/Label" below this widget; each step matches a child's name.
    Widget* Find(std::string_view path) const;
    // The first widget of that name in this subtree (depth first), this one included.
    Widget* FindByName(std::string_view name);
    template <typename T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }
    // "Root/Panel/Button".
    std::string Path() const;

    // --- Activation
    bool active = true;
    bool ActiveInHierarchy() const;
    void SetActive(bool on) { active = on; }

    // --- Placement against the parent (canvas units)
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;    // pivot offset from the anchors' reference point
    Vector2 sizeDelta{100, 100}; // size beyond the anchors' span (the size itself when the anchors meet)
    float rotation = 0;          // degrees, counter-clockwise
    Vector2 scale{1, 1};
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
    // Fills the parent, inset by `margin` on every side.
    void Stretch(float margin = 0);
    // Anchors and pivot at one point of the parent (0..1 on each axis), with a size and offset.
    void Place(Vector2 anchor, Vector2 size, Vector2 offset = {},
               std::optional<Vector2> pivot = std::nullopt);

    // A widget's placement as one value.
    struct Placement {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    Placement GetPlacement() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
    void SetPlacement(const Placement& p);
    // Two placements, one for a canvas wider than it is tall and one for the others; the layout pass
    // switches between them when the canvas turns (the placement fields are overwritten then).
    void SetOrientedPlacements(const Placement& portrait, const Placement& landscape);
    bool HasOrientedPlacements() const { return oriented != nullptr; }

    // --- Group
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Marks an element that must stop a touch from steering the character.
    bool inputBlocker = false;

    // Whether this widget itself can be hit (images and texts; plain containers never are).
    bool raycastTarget = true;
    virtual bool IsGraphic() const { return false; }

    // --- Pointer events (raised by the canvas on the widget that took the press)
    Signal<> onPointerDown;
    Signal<> onPointerUp;
    Signal<> onClick;
    // Whether a press that lands on this widget (or a child of it) stops here.
    virtual bool HandlesPointer() const;
    // Whether what its children draw is cut to its rectangle (scroll views).
    virtual bool ClipsChildren() const { return false; }

    // --- Resolved by the canvas's layout pass
    const Rect& LocalRect() const { return localRect; } // relative to the pivot
    const Affine2D& WorldTransform() const { return world; }
    // Corners in canvas units: bottom-left, bottom-right, top-right, top-left.
    void WorldCorners(Vector2 out[4]) const;
    Rect WorldBounds() const;
    Vector2 WorldCenter() const;
    bool ContainsCanvasPoint(Vector2 p) const;
    // Alpha of this widget and every group above it.
    float EffectiveAlpha() const;
    bool InteractableInHierarchy() const;
    bool BlocksRaycastsInHierarchy() const;
    // Active in the hierarchy with a visible alpha.
    bool IsVisible() const { return ActiveInHierarchy() && EffectiveAlpha() > 0.001f; }

    // --- Hooks for widget types
    virtual void Draw(WidgetDrawContext& context) const;
    // Called by the layout pass before this widget's rect is worked out (a container that sizes
    // itself to its content sets its size here).
    virtual void FitSize() {}
    // Called by the layout pass after this widget's rect is known, before its children are placed.
    virtual void ArrangeChildren() {}
    // The size this widget would like (layouts read it); its sizeDelta by default.
    virtual Vector2 PreferredSize() const { return sizeDelta; }
    virtual void PointerDown();
    virtual void PointerUp();
    virtual void Click();

private:
    friend class Canvas;
    void SetCanvas(Canvas* c);
    void Resolve(const Rect& parentRect, const Affine2D& parentWorld);

    struct Oriented {
        Placement portrait, landscape;
        int applied = -1; // 0 portrait, 1 landscape, -1 not yet
    };

    std::string name;
    std::unique_ptr<Oriented> oriented;
    Widget* parent = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::unique_ptr<Widget>> children;
    Rect localRect;
    Affine2D world;
};

} // namespace Engine
