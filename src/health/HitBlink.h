#pragma once
// Flashes a body after each survived hit: a few toggles between its normal look and a blink look
// (hidden, or a blink colour), spaced by a delay.
#include "engine/math/Color.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
class Transform;
} // namespace Engine

namespace Wavecity {

class Damageable;

class HitBlink : public Engine::Component {
    WAVECITY_COMPONENT(HitBlink)
public:
    Engine::ComponentHandle<Damageable> damageable;
    // The object whose MeshRenderer blinks; when it has none, every MeshRenderer below it blinks
    // (a character made of several parts).
    Engine::ObjectHandle renderer;
    // Blink by hiding the renderer instead of swapping its look.
    bool hideOnBlink = false;
    // Name of the material shown in the off phase; empty for none.
    std::string blinkMat;
    // Toggles per hit and seconds between toggles.
    int32_t blinkCount = 4;
    float blinkDelay = 0.06f;
    int32_t remainingCount = -1;
    float lastblink = 0;
    // The normal look is showing.
    bool on = true;

    bool IsOn() const { return on; }
    // The material of the normal look (the enemy damage look sets its current one).
    void SetNormalMaterial(Engine::MaterialId material);
    Engine::MaterialId NormalMaterial() const { return defaultMat; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void OnHit(Engine::Transform* from, int32_t damages);
    void SetLook(bool normal);
    // The renderers that blink, found at the first hit.
    void FindRenderers();
    std::vector<Engine::ComponentHandle<Engine::MeshRenderer>> meshes;
    bool meshesFound = false;
    // The renderer's shared material, remembered at the first hit.
    Engine::MaterialId defaultMat;
};

} // namespace Wavecity
