#include "levelgen/DecorBehaviours.h"

#include "engine/scene/Scene.h"

namespace Wavecity {

void Rotator::VisitFields(Engine::FieldVisitor& v) {
    v.Field("rotationSpeed", rotationSpeed);
    v.Field("local", local);
    v.Field("fixedUpdate", fixedUpdate);
}

void Rotator::UpdateRotation(float deltaTime) {
    currentRotation = currentRotation + rotationSpeed * deltaTime;
    const Engine::Quaternion r = Engine::Quaternion::Euler(currentRotation);
    if (local)
        GetTransform().SetLocalRotation(r);
    else
        GetTransform().SetRotation(r);
}

void Rotator::FixedUpdate() {
    if (fixedUpdate) UpdateRotation(GetTime().DeltaTime());
}

void Rotator::LateUpdate() {
    if (!fixedUpdate) UpdateRotation(GetTime().DeltaTime());
}

void Rotate::VisitFields(Engine::FieldVisitor& v) {
    v.Field("eulerAngles", eulerAngles);
    v.Field("speed", speed);
    v.Field("unscaleTime", unscaleTime);
}

void Rotate::Update() {
    const float dt = unscaleTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    const Engine::Vector3 d = eulerAngles * (speed * dt);
    GetTransform().SetLocalRotation(GetTransform().LocalRotation() * Engine::Quaternion::Euler(d));
}

bool AnimSFX::PlayAnimSFX(const std::string& eventId) {
    if (eventId != id) return false;
    sfx.Play(&Object());
    return true;
}

void FreezeRotation::Awake() {
    startRotation = GetTransform().Rotation();
}

void FreezeRotation::LateUpdate() {
    GetTransform().SetRotation(startRotation);
}

void FixedGlobalRotation::Awake() {
    fixedGlobalRotation = Engine::Quaternion::Euler(fixedRotation);
}

void FixedGlobalRotation::Update() {
    GetTransform().SetRotation(fixedGlobalRotation);
}

} // namespace Wavecity
