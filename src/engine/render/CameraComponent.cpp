/*
 * Keeps a Camera in step with the component's fields and its object's transform, and offers it to
 * the render system while enabled. Pose, field of view and clip distances are refreshed only by
 * GetCamera, whereas pixel size and replacement shader are written straight into the camera.
 */
#include "engine/render/CameraComponent.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"

namespace Engine {

CameraComponent::~CameraComponent() {
    if (renderSystem) renderSystem->Unregister(*this);
}

void CameraComponent::VisitFields(FieldVisitor& v) {
    v.Field("fov", fov);
    v.Field("near", nearClip);
    v.Field("far", farClip);
    v.Field("main", main);
}

const Camera& CameraComponent::GetCamera() {
    camera.fieldOfView = fov;
    camera.nearClip = nearClip;
    camera.farClip = farClip;
    // While detached there is no transform to read, so the camera keeps its last pose.
    if (IsAttached()) {
        camera.position = GetTransform().Position();
        camera.rotation = GetTransform().Rotation();
    }
    return camera;
}

void CameraComponent::SetPixelSize(int width, int height) {
    camera.pixelWidth = width;
    camera.pixelHeight = height;
}

void CameraComponent::SetReplacementShader(ShaderId shader, std::string_view tag) {
    camera.replacementShader = shader;
    camera.replacementTag.assign(tag);
}

void CameraComponent::OnEnable() {
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Register(*this);
}

void CameraComponent::OnDisable() {
    if (renderSystem) renderSystem->Unregister(*this);
}

} // namespace Engine
