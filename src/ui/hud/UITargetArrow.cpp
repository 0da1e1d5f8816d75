#include "ui/hud/UITargetArrow.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Wavecity {

std::optional<UITargetArrow::Placement> UITargetArrow::Place(const Engine::Vector3& viewport,
                                                             Engine::Vector2 canvasSize, bool& hide) const {
    hide = false;
    const float x = std::clamp(viewport.x, sideMargin, 1 - sideMargin);
    const float y = std::clamp(viewport.y, bottomMargin, 1 - topMargin);
    const bool clamped = x != viewport.x || y != viewport.y;
    if (!clamped && onlyOffscreen) {
        hide = true;
        return std::nullopt;
    }
    // Behind the camera the projection mirrors: the last placement is the better guess.
    if (viewport.z <= 0) return std::nullopt;
    Placement p;
    p.clamped = clamped;
    p.position = {x * canvasSize.x - canvasSize.x * 0.5f, y * canvasSize.y - canvasSize.y * 0.5f};
    // Outward from the centre toward the edge it sits on; over the target it points back inward.
    Engine::Vector2 dir = clamped ? p.position : p.position * -1.0f;
    if (dir.SqrMagnitude() > 1e-6f) {
        // The widget's up axis (0, 1) turned by r degrees counter-clockwise is (-sin r, cos r).
        p.rotation = float(std::atan2(-dir.x, dir.y) * 180.0 / std::numbers::pi);
    }
    return p;
}

void UITargetArrow::Update(const Engine::Camera& camera, const Engine::Canvas& canvas) {
    if (!visual) return;
    const Engine::SceneObject* t = target.Get();
    if (!t || t->IsDestroying()) {
        visual->active = false;
        return;
    }
    const Engine::Vector2 size = canvas.Size();
    uiOffset = size * 0.5f;
    bool hide = false;
    std::optional<Placement> p = Place(camera.WorldToViewportPoint(t->GetTransform().Position()), size, hide);
    if (hide) {
        visual->active = false;
        return;
    }
    if (!p) return;
    visual->active = true;
    visual->anchoredPosition = p->position;
    visual->rotation = p->rotation;
    if (thumbnail) thumbnail->rotation = -p->rotation;
}

} // namespace Wavecity
