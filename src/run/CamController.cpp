/*
 * Moves a rig after the followed character and derives the camera pose from the rig. Setup() picks
 * the target and snaps the rig onto it, LateUpdate() then smooths towards it each frame, and Won()
 * tightens the smoothing until the rig sits on the character. Each path that moves the rig ends in
 * PlaceCamera(), so the pose from GetCamera() matches the rig's latest position.
 */
#include "run/CamController.h"

#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "player/Player.h"
#include "stats/UpgradableStat.h"
#include "toolkit/fx/FXCamAnimator.h"

namespace Wavecity {

namespace {
constexpr std::string_view kDepthPassKeyword = "DEPTH_PASS";
} // namespace

void CamController::Setup(Player* player) {
    Setup(player ? &player->Object() : nullptr);
}

void CamController::Setup(Engine::SceneObject* character) {
    target = character ? character->Handle() : Engine::ObjectHandle();
    if (animated) {
        // Setup() runs many times on one rig; both triggers are added together, so finding the
        // first means that neither must be added again.
        if (!anim.HasParameter("Reset")) {
            anim.AddParameter("Reset", Engine::AnimatorParamType::Trigger);
            anim.AddParameter("Won", Engine::AnimatorParamType::Trigger);
        }
        anim.SetTrigger("Reset");
        anim.Play("Default");
    }
    if (character) GetTransform().SetPosition(character->GetTransform().Position());
    // The velocity belongs to the old chase; carried over, it would push the rig off the character
    // it was just snapped to. The smoothing times also go back to their start, undoing Won().
    posVelocity = Engine::Vector3::Zero();
    smoothTimeRuntime = smoothTimeTarget = smoothTime;
    if (Engine::RenderSystem* system = Engine::RenderSystem::Of(*this)) {
        if (depthTexture)
            system->Renderer().EnableKeyword(kDepthPassKeyword);
        else
            system->Renderer().DisableKeyword(kDepthPassKeyword);
    }
    PlaceCamera();
}

void CamController::Clear() {
    GetTransform().SetPosition(Engine::Vector3::Zero());
    target.Reset();
    posVelocity = Engine::Vector3::Zero();
    PlaceCamera();
}

void CamController::Won() {
    if (!animated) return;
    anim.SetTrigger("Won");
    // LateUpdate() lowers the runtime value by one per second, so from 0.2 it reaches 0 after 0.2
    // seconds and the follow tightens gradually instead of jumping.
    smoothTimeTarget = 0;
}

void CamController::LateUpdate() {
    Engine::SceneObject* character = target.Get();
    if (!character) return;
    const float dt = GetTime().DeltaTime();
    if (!Engine::Mathf::Approximately(smoothTimeRuntime, smoothTimeTarget))
        smoothTimeRuntime = Engine::Mathf::MoveTowards(smoothTimeRuntime, smoothTimeTarget, dt);
    Engine::Transform& rig = GetTransform();
    rig.SetPosition(Engine::Mathf::SmoothDamp(rig.Position(), character->GetTransform().Position(),
                                              posVelocity, smoothTimeRuntime, Engine::Mathf::Infinity, dt));
    if (Engine::SceneObject* goo = gooRenderCont.Get()) {
        Engine::Vector3 p = goo->GetTransform().Position();
        goo->GetTransform().SetPosition({p.x, 0, p.z});
    }
    PlaceCamera();
}

void CamController::PlaceCamera() {
    const Engine::Vector3 focus = GetTransform().Position();
    // With the default offsets and the rig at (0, 0, 10), the camera stands at (0, 16, 0) and
    // looks at (0, 0, 12).
    cam.position = focus + cameraOffset;
    cam.LookAt(focus + lookOffset);
    // The shake moves only the drawn camera: what the run aims and places by stays still.
    Engine::Vector3 shake;
    if (const Toolkit::FXCamAnimator* shaker = Toolkit::FXCamAnimator::Instance()) shake = shaker->Offset();
    if (Engine::SceneObject* camera = renderCamera.Get())
        camera->GetTransform().SetPositionAndRotation(cam.position + shake, cam.rotation);
}

void CamController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("smoothTime", smoothTime);
    v.Field("smoothTimeRuntime", smoothTimeRuntime);
    v.Field("smoothTimeTarget", smoothTimeTarget);
    v.Field("animated", animated);
    v.Field("depthTexture", depthTexture);
    v.Field("gooRenderCont", gooRenderCont);
    v.Field("renderCamera", renderCamera);
    v.Field("cameraOffset", cameraOffset);
    v.Field("lookOffset", lookOffset);
    v.Field("fieldOfView", cam.fieldOfView);
}

} // namespace Wavecity
