/*
 * Places interface elements over points of the world, and shows a graphic whenever its toggle is
 * off. The two align components look their element up by path at each call and pass it to UIUtils,
 * which projects the point through the camera and shifts the element's anchored position by the
 * difference.
 */
#include "toolkit/helpers/UIUtils.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"
#include "toolkit/helpers/MainCamera.h"

namespace Toolkit {

void UIUtils::AlignToWorldPosition(const Engine::Vector3& point, Engine::Widget& element,
                                   const Engine::Camera* cam) {
    if (!cam) cam = MainCamera::Current();
    Engine::Canvas* canvas = element.OwnerCanvas();
    if (!cam || !canvas) return;
    const Engine::Vector3 viewport = cam->WorldToViewportPoint(point);
    if (viewport.z <= 0) return; // behind the camera
    // The size and transforms read below come from the layout, so it has to be current first.
    canvas->Layout();
    // Where the pivot must go, in canvas units (origin at the bottom-left corner), and where it is.
    const Engine::Vector2 size = canvas->Size();
    // Viewport (0.5, 0.25) on a canvas of 800 by 600 gives (400, 150).
    const Engine::Vector2 wanted{viewport.x * size.x, viewport.y * size.y};
    const Engine::Vector2 now = element.WorldTransform().Apply({0, 0});
    // The move, in the parent's own units (the parent may be scaled or turned).
    const Engine::Widget* parent = element.Parent();
    Engine::Affine2D toParent = parent ? parent->WorldTransform().Inverse() : Engine::Affine2D{};
    // Both points are converted before subtracting, so the parent's own position cancels out;
    // under a parent scaled by 2, a move of 100 canvas units becomes 50.
    const Engine::Vector2 delta = toParent.Apply(wanted) - toParent.Apply(now);
    element.anchoredPosition = element.anchoredPosition + delta;
}

void UIUtils::AlignToWorldObject(const Engine::SceneObject& object, Engine::Widget& element,
                                 const Engine::Camera* cam) {
    AlignToWorldPosition(object.GetTransform().Position(), element, cam);
}

void UIAlignToWorldPosition::AlignNow() {
    if (!canvas) return;
    if (Engine::Widget* w = canvas->Find(element)) UIUtils::AlignToWorldPosition(targetPosition, *w);
}

void UIAlignToWorldTarget::AlignNow() {
    const Engine::SceneObject* t = target.Get();
    if (!canvas || !t) return;
    if (Engine::Widget* w = canvas->Find(element)) UIUtils::AlignToWorldObject(*t, *w);
}

void UIToggleOffGraphic::Bind(Engine::ToggleWidget& toggle, Engine::Widget& offGraphic) {
    // Sets the starting state, as the handler below acts only on later changes.
    offGraphic.SetActive(!toggle.IsOn());
    Engine::Canvas* canvas = offGraphic.OwnerCanvas();
    if (!canvas) return;
    // Keeps the path and not the widget, so a graphic that is gone is simply not found. The canvas
    // is held by plain pointer and must outlive this handler; each Bind adds another one.
    toggle.onValueChanged.Add([canvas, path = offGraphic.Path()](bool on) {
        if (Engine::Widget* off = canvas->Find(path)) off->SetActive(!on);
    });
}

} // namespace Toolkit
