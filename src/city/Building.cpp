/*
 * Shows one city building: its furniture follows the level, while its body follows how much of the
 * building has been paid for. UpdateState takes both, picks a locked, partial or final look and
 * sets a fill target, which Update then approaches frame by frame through StepFill and
 * SetFillValue. ShowFill turns the look and fill value into a material, scale and position,
 * working from the body transform that Awake stored, so Awake has to run before the first
 * UpdateState.
 */
#include "city/Building.h"

#include "city/City.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/fx/FX.h"

#include <algorithm>

namespace Wavecity::CityBuilding {

void Furniture::VisitFields(Engine::FieldVisitor& v) {
    v.Field("levelMin", levelMin);
    v.Field("levelMax", levelMax);
}

void Building::VisitFields(Engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("buildOrder", buildOrder);
    v.Field("levels", levels);
    v.Field("fillDelay", fillDelay);
    v.Field("renderer", renderer);
    v.Field("finalMat", finalMat);
    v.Field("partialMat", partialMat);
    v.Field("lockedMat", lockedMat);
    v.Field("upgradeFx", upgradeFx);
    v.Field("fxScale", fxScale);
}

void Building::Awake() {
    // Captured once only: a later capture could take a body already squashed by ShowFill as full
    // size.
    if (Engine::MeshRenderer* body = renderer.Get(); body && !bodyKnown) {
        bodyScale = body->GetTransform().LocalScale();
        bodyPosition = body->GetTransform().LocalPosition();
        bodyKnown = true;
    }
}

City* Building::GetCity() {
    if (!city) city = Engine::HandleOf(GetComponentInParent<City>(true));
    return city.Get();
}

const std::vector<Furniture*>& Building::AllFurnitures() {
    // A flag, not an emptiness test, so a building without furniture is not searched again on each
    // call.
    if (!furnituresGathered) {
        GetComponentsInChildren(furnitures, true);
        furnituresGathered = true;
    }
    return furnitures;
}

void Building::SetLevel(int32_t level) {
    currentLevel = level;
    // While hidden, the level is only remembered; ToggleVisibility(true) applies it.
    if (!visible) return;
    for (Furniture* f : AllFurnitures())
        f->Object().SetActive(f->ShownAt(level));
}

void Building::ToggleVisibility(bool show) {
    visible = show;
    if (show) {
        SetLevel(currentLevel);
        return;
    }
    for (Furniture* f : AllFurnitures())
        f->Object().SetActive(false);
}

void Building::UpdateState(int32_t level, float ratio) {
    SetLevel(level);
    // A fill still running towards its target keeps the partial look until it gets there.
    const bool filling = fillTarget > 0 && fillValue != fillTarget && fillValue < 1;
    if (filling || (ratio > 0 && ratio < 1))
        look = BuildingLook::Partial;
    else
        look = ratio >= 1 ? BuildingLook::Final : BuildingLook::Locked;
    fillTarget = look == BuildingLook::Final ? 1 : look == BuildingLook::Locked ? -1 : ratio;
    // A full fill takes fillDelay seconds: 2 gives 0.5 a second. With no delay, the first step of
    // nonzero length lands on the target.
    currentSpeed = fillDelay > 0 ? 1 / fillDelay : std::numeric_limits<float>::max();
    // The first state appears at once; only later changes are animated.
    if (firstUpdate) {
        firstUpdate = false;
        SetFillValue(fillTarget);
    } else {
        ShowFill();
    }
}

void Building::Update() {
    StepFill(GetTime().UnscaledDeltaTime()); // the city moves behind the paused menu
}

void Building::StepFill(float delta) {
    // A negative target means locked, which has no fill to animate. The exact comparison works
    // because the clamped step below ends on the target itself.
    if (fillTarget < 0 || fillValue == fillTarget) return;
    const float step = currentSpeed * delta;
    SetFillValue(fillValue < fillTarget ? std::min(fillTarget, fillValue + step)
                                        : std::max(fillTarget, fillValue - step));
}

void Building::SetFillValue(float value) {
    fillValue = value;
    // UpdateState keeps a running fill partial even at ratio 1, so the switch to the final look
    // happens here.
    if (value >= 1) look = BuildingLook::Final;
    ShowFill();
}

void Building::ShowFill() {
    Engine::MeshRenderer* body = renderer.Get();
    if (!body) return;
    Engine::Transform& t = body->GetTransform();
    if (look != BuildingLook::Partial || fillValue >= 1) {
        // Built, or locked (a ghost of the whole body).
        ApplyMaterial(look == BuildingLook::Locked ? lockedMat : finalMat);
        t.SetLocalScale(bodyScale);
        t.SetLocalPosition(bodyPosition);
        return;
    }
    // Partly paid: the body rises from its base (the mesh is centred on its object) to the fill.
    ApplyMaterial(partialMat);
    // The floor keeps the body from going flat or inverted, as the fill value is -1 after a locked
    // start.
    const float shown = std::clamp(fillValue, 0.02f, 1.0f);
    t.SetLocalScale({bodyScale.x, bodyScale.y * shown, bodyScale.z});
    // Lowered by half the lost height: at scale 4 and fill 0.5 the centre drops by 1 and the base
    // stays put.
    t.SetLocalPosition({bodyPosition.x, bodyPosition.y - bodyScale.y * (1 - shown) / 2, bodyPosition.z});
}

void Building::ApplyMaterial(const std::string& material) {
    if (Engine::MeshRenderer* body = renderer.Get(); body && !material.empty()) body->SetMaterial(material);
}

void Building::OnUpgrade() {
    if (!upgradeFx) return;
    if (Toolkit::FX* fx = Toolkit::FX::TryPlayInstance(upgradeFx, &Object(), &Object()))
        fx->GetTransform().SetLocalScale({fxScale.x, 1, fxScale.y});
}

Engine::Vector3 Building::GetTopCenter() {
    const Engine::Vector3 base = GetTransform().Position();
    // Measured on the full-size body, whatever the current fill.
    const float height = bodyKnown ? bodyPosition.y + bodyScale.y / 2 : 1.0f;
    return {base.x, base.y + height * GetTransform().LocalScale().y, base.z};
}

} // namespace Wavecity::CityBuilding
