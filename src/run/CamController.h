#pragma once
// The run camera: follows the character with critically damped smoothing, is reset at every warm-up
// and endless section change, and locks onto the character when the final vehicle takes it.
#include "engine/math/Vector.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class Player;

class CamController : public Engine::Component {
    WAVECITY_COMPONENT(CamController)
public:
    float smoothTime = 0.2f;
    float smoothTimeRuntime = 0.2f;
    float smoothTimeTarget = 0.2f;
    // The rig is animated: it owns an animator with the triggers "Reset" and "Won".
    bool animated = false;
    // The camera renders a depth texture: the global shader keyword "DEPTH_PASS" is on while it does.
    bool depthTexture = false;
    // Kept at ground height under the rig.
    Engine::ObjectHandle gooRenderCont;
    // The followed character's object; empty when cleared.
    Engine::ObjectHandle target;
    Engine::Vector3 posVelocity;

    // The rendering camera, placed relative to the rig each frame; `renderCamera`, when set, is the
    // object (with its CameraComponent) the renderer draws with, moved to the same pose.
    Engine::Camera cam;
    Engine::ObjectHandle renderCamera;
    Engine::Vector3 cameraOffset{0, 16, -10};
    Engine::Vector3 lookOffset{0, 0, 2};

    void Setup(Player* player);
    void Setup(Engine::SceneObject* character);
    void Clear();
    void Won();

    Engine::Animator* Anim() { return animated ? &anim : nullptr; }
    // The camera placed for this frame.
    const Engine::Camera& GetCamera() const { return cam; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;

private:
    void PlaceCamera();
    Engine::Animator anim;
};

} // namespace Wavecity
