#pragma once
// An arrow at the edge of the screen pointing to something the player should find (the boss, the
// open way to the next section). The target's viewport point is clamped inside the screen margins;
// clamped, the arrow sits on the edge and points outward, toward the target; unclamped, it sits over
// the target and points inward (or hides, with `onlyOffscreen`). A target behind the camera leaves the
// arrow where it was.
#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

#include <optional>

namespace Engine {
class Camera;
class Canvas;
class Widget;
} // namespace Engine

namespace Wavecity {

class UITargetArrow {
public:
    Engine::ObjectHandle target;
    // The arrow (not owned): a widget anchored at the centre of a full-screen layer.
    Engine::Widget* visual = nullptr;
    // The picture inside the arrow, kept upright while the arrow turns (not owned), optional.
    Engine::Widget* thumbnail = nullptr;
    bool onlyOffscreen = false;
    // Fractions of the screen.
    float bottomMargin = 0.12f;
    float topMargin = 0.1f;
    float sideMargin = 0.08f;
    // Half the canvas size, in canvas units (set at each update).
    Engine::Vector2 uiOffset;

    struct Placement {
        // Relative to the canvas centre, in canvas units.
        Engine::Vector2 position;
        // Degrees, counter-clockwise: the arrow's up axis turned along its direction.
        float rotation = 0;
        bool clamped = false;
    };
    // Where the arrow goes for a target at `viewport` (x, y in 0..1, z the depth) on a canvas of
    // `canvasSize`: nothing when it must be hidden (on screen with `onlyOffscreen`) or left as it is
    // (behind the camera): `hide` tells the two apart.
    std::optional<Placement> Place(const Engine::Vector3& viewport, Engine::Vector2 canvasSize,
                                   bool& hide) const;

    // Places the visual for this frame (hidden without a target).
    void Update(const Engine::Camera& camera, const Engine::Canvas& canvas);
    void SetTarget(Engine::ObjectHandle t) { target = t; }
    void ClearTarget() { target = {}; }
};

} // namespace Wavecity
