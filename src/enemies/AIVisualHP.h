#pragma once
// An enemy's size and colour follow its health: small and pale near death, big and deep at full
// strength. Colours come from the shared tinted materials of AIMaterialsProvider and are shown on the
// enemy's main MeshRenderer as its shared material, so that enemies at the same tint step still draw
// in one batch and a hit only switches the renderer to another shared copy.
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Engine {
class MeshRenderer;
}

namespace Wavecity {

class AI;
class Damageable;
class HitBlink;

class AIVisualHP : public Engine::Component {
    WAVECITY_COMPONENT(AIVisualHP)
public:
    // The enemy and its health; found on the enemy when left empty.
    Engine::ComponentHandle<AI> ai;
    Engine::ComponentHandle<Damageable> damageable;
    // Object carrying the main MeshRenderer; the enemy's first renderer when empty.
    Engine::ObjectHandle renderer;
    bool changeMaterial = true;
    bool changeScale = true;
    bool isOverridingMaterial = false;
    float spawnTime = 0;

    // The material shown now (health colour, or the override).
    Engine::MaterialId CurrentMat() const { return currentMat; }
    float Scale() const { return scale; }

    // With a valid material: shows it and suspends health colouring; with an invalid one, resumes
    // health colouring at once.
    void SetOverrideMaterial(Engine::MaterialId material);
    // Colour of the material shown now.
    Engine::Color GetColor() const;
    // The renderer the look is shown on (resolved at creation); null when the enemy has none.
    Engine::MeshRenderer* Renderer() const;
    // Recomputes size and colour from the current health.
    void UpdateVisual();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void ShowMaterial(Engine::MaterialId material);
    Engine::ComponentHandle<Engine::MeshRenderer> meshRenderer;
    // A hit blink on the same renderer restores the material shown here, not the one it found.
    Engine::ComponentHandle<HitBlink> hitBlink;
    Engine::MaterialId currentMat;
    Engine::MaterialId overrideMat;
    float scale = 1;
};

} // namespace Wavecity
