/*
 * Maintains a tree of rectangles and turns anchors, pivots and offsets into world transforms.
 * Resolve goes from parent to child and stores a rectangle around the pivot and a world map on
 * each widget; the corner, bounds and hit queries read those stored values, so a changed placement
 * shows in them after the next Resolve. Parents own their children, which point back with plain
 * pointers. Activity, alpha and the input flags are instead worked out on demand by climbing the
 * parents.
 */
#include "engine/ui/Widget.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// The right-hand map is applied first. Translate({10, 0}) * RotateScale(90, {1, 1}) takes (1, 0)
// to (0, 1) and then to (10, 1).
Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is the negated translation sent through the inverted linear part, because undoing
    // the map has to remove the translation first.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2D Affine2D::RotateScale(float degrees, Vector2 s) {
    float r = degrees * 0.017453292f;
    float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates: with 90 degrees and a scale of {2, 1}, the point (1, 0) becomes
    // (2, 0) and ends at (0, 2).
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0, 0};
}

Widget::Widget(std::string n) : name(std::move(n)) {}

Widget::~Widget() {
    // Children first, while this widget is still whole; then let the canvas drop any reference.
    children.clear();
    if (canvas) canvas->Forget(this);
}

Widget& Widget::AddChild(std::unique_ptr<Widget> child) {
    child->parent = this;
    // Passes the canvas to the whole subtree, which may have been built before it was attached.
    // `child` must not be null.
    child->SetCanvas(canvas);
    children.push_back(std::move(child));
    return *children.back();
}

bool Widget::RemoveChild(Widget& child) {
    auto it =
        std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children.end()) return false;
    // Ownership moves out before the list changes, so the widget leaves the tree first and is
    // destroyed after. Its canvas pointer stays set, which lets the destructor still call Forget.
    std::unique_ptr<Widget> doomed = std::move(*it);
    children.erase(it);
    doomed->parent = nullptr;
    // Inside one of its own events the widget must outlive the event; the canvas frees it after.
    if (canvas && canvas->Dispatching()) canvas->Bury(std::move(doomed));
    return true;
}

void Widget::RemoveAllChildren() {
    // The list is emptied before a child is destroyed, so code that runs during destruction sees
    // no half-removed siblings.
    std::vector<std::unique_ptr<Widget>> doomed = std::move(children);
    children.clear();
    for (auto& c : doomed) {
        c->parent = nullptr;
        if (canvas && canvas->Dispatching()) canvas->Bury(std::move(c));
    }
}

size_t Widget::SiblingIndex() const {
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return i;
    return 0;
}

void Widget::SetAsLastSibling() {
    if (!parent) return;
    auto& list = parent->children;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
    // Moves this widget to the end and keeps the others in order: B in [A, B, C, D] gives [A, C,
    // D, B]. `it` must be valid for `it + 1`; a set parent means this widget is in its list.
    std::rotate(it, it + 1, list.end());
}

void Widget::SetCanvas(Canvas* c) {
    canvas = c;
    for (auto& child : children)
        child->SetCanvas(c);
}

// An empty path returns this widget, and empty steps are skipped, so "A//B" equals "A/B". The
// first child with a matching name is taken without going back: if it lacks the next step, a later
// sibling of the same name isn't tried.
Widget* Widget::Find(std::string_view path) const {
    const Widget* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const Widget* next = nullptr;
        for (const auto& c : at->children)
            if (c->name == step) {
                next = c.get();
                break;
            }
        at = next;
    }
    return const_cast<Widget*>(at);
}

Widget* Widget::FindByName(std::string_view n) {
    if (name == n) return this;
    for (auto& c : children)
        if (Widget* w = c->FindByName(n)) return w;
    return nullptr;
}

std::string Widget::Path() const {
    return parent ? parent->Path() + "/" + name : name;
}

bool Widget::ActiveInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent)
        if (!w->active) return false;
    return true;
}

void Widget::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    // The anchors span the parent, so the delta is negative: a margin of 20 in a parent 400 wide
    // leaves 360.
    sizeDelta = {-2 * margin, -2 * margin};
}

void Widget::Place(Vector2 anchor, Vector2 size, Vector2 offset, std::optional<Vector2> p) {
    anchorMin = anchorMax = anchor;
    // By default the pivot follows the anchor, so anchor {1, 1} puts the widget's top-right corner
    // on the parent's.
    pivot = p.value_or(anchor);
    sizeDelta = size;
    anchoredPosition = offset;
}

float Widget::EffectiveAlpha() const {
    float a = 1;
    for (const Widget* w = this; w; w = w->parent)
        a *= w->alpha;
    return a;
}

bool Widget::InteractableInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent)
        if (!w->interactable) return false;
    return true;
}

bool Widget::BlocksRaycastsInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent)
        if (!w->blocksRaycasts) return false;
    return true;
}

bool Widget::HandlesPointer() const {
    // The answer changes as listeners come and go; a plain widget handles presses once one of
    // these signals has a listener.
    return !onPointerDown.Empty() || !onPointerUp.Empty() || !onClick.Empty();
}

void Widget::PointerDown() {
    onPointerDown.Raise();
}
void Widget::PointerUp() {
    onPointerUp.Raise();
}
void Widget::Click() {
    onClick.Raise();
}
void Widget::Draw(WidgetDrawContext&) const {}

void Widget::SetPlacement(const Placement& p) {
    anchorMin = p.anchorMin;
    anchorMax = p.anchorMax;
    pivot = p.pivot;
    anchoredPosition = p.anchoredPosition;
    sizeDelta = p.sizeDelta;
}

void Widget::SetOrientedPlacements(const Placement& portrait, const Placement& landscape) {
    // A fresh pair starts with `applied` at -1, so the next Resolve applies it even if the canvas
    // hasn't turned.
    oriented = std::make_unique<Oriented>(Oriented{portrait, landscape});
}

void Widget::Resolve(const Rect& parentRect, const Affine2D& parentWorld) {
    if (oriented) {
        // Without a canvas the portrait placement is used. It is copied only on a change, so edits
        // to the placement fields last until the next turn.
        const int wanted = canvas && canvas->IsLandscape() ? 1 : 0;
        if (oriented->applied != wanted) {
            SetPlacement(wanted ? oriented->landscape : oriented->portrait);
            oriented->applied = wanted;
        }
    }
    FitSize();
    Vector2 ps = parentRect.Size();
    Vector2 aMin{parentRect.min.x + ps.x * anchorMin.x, parentRect.min.y + ps.y * anchorMin.y};
    Vector2 aMax{parentRect.min.x + ps.x * anchorMax.x, parentRect.min.y + ps.y * anchorMax.y};
    // On one axis, with a parent from -200 to 200, anchors and pivot at 1, a sizeDelta of 100 and
    // an offset of -10: the size is 100, the pivot lands at 190 and localRect is -100 to 0, so the
    // widget covers 90 to 190.
    Vector2 size = aMax - aMin + sizeDelta;
    Vector2 reference{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
    Vector2 pivotPos = reference + anchoredPosition;
    localRect = {{-size.x * pivot.x, -size.y * pivot.y}, {size.x * (1 - pivot.x), size.y * (1 - pivot.y)}};
    // localRect has the pivot at its origin, so rotating and scaling before the translation turns
    // the widget about its pivot.
    world = parentWorld * Affine2D::Translate(pivotPos) * Affine2D::RotateScale(rotation, scale);
    ArrangeChildren();
    for (auto& c : children)
        c->Resolve(localRect, world);
}

void Widget::WorldCorners(Vector2 out[4]) const {
    out[0] = world.Apply(localRect.min);
    out[1] = world.Apply({localRect.max.x, localRect.min.y});
    out[2] = world.Apply(localRect.max);
    out[3] = world.Apply({localRect.min.x, localRect.max.y});
}

Rect Widget::WorldBounds() const {
    Vector2 c[4];
    WorldCorners(c);
    // Starts from a real corner, because a default rectangle could pull the origin into the
    // bounds. A 100 by 100 widget turned by 45 degrees has bounds about 141 wide.
    Rect r{c[0], c[0]};
    for (const auto& p : c) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

Vector2 Widget::WorldCenter() const {
    return world.Apply(localRect.Center());
}

bool Widget::ContainsCanvasPoint(Vector2 p) const {
    // Taking the point into local space lets the plain rectangle test work for rotated and scaled
    // widgets.
    return localRect.Contains(world.Inverse().Apply(p));
}

} // namespace Engine
