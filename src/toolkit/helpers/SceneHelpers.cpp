/*
 * Places an object midway between two others on request, and copies the main camera's rotation
 * each frame.
 */
#include "toolkit/helpers/SceneHelpers.h"

#include "toolkit/helpers/MainCamera.h"

namespace Toolkit {

void PlaceBetween::Place() {
    const Engine::SceneObject* a = obj1.Get();
    const Engine::SceneObject* b = obj2.Get();
    if (!a || !b) return;
    GetTransform().SetPosition((a->GetTransform().Position() + b->GetTransform().Position()) * 0.5f);
}

void FacingCamera::LateUpdate() {
    // Without a main camera the last rotation stays.
    if (const Engine::Camera* cam = MainCamera::Current()) GetTransform().SetRotation(cam->rotation);
}

} // namespace Toolkit
