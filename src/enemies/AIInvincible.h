#pragma once
// Alternates an enemy between a normal state and an invincible one, each held for a drawn time:
// speed, damage taken, mesh, look and an extra object change with the state. The mesh is swapped on
// the enemy's MeshRenderer; a state with a material of its own shows it in place of the health
// colours until a state without one comes back.
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>

namespace Engine {
class MeshRenderer;
}

namespace Wavecity {

class AI;
class AIVisualHP;

struct AIInvincibleState {
    // Shortest and longest time the state is held, seconds.
    Engine::Vector2 durationMinMax{1, 1};
    float speedRatio = 1;
    // Mesh shown in this state (a mesh library name; empty keeps the current one).
    std::string mesh;
    // Shared material shown in this state (a material name); empty shows the health colours.
    std::string material;
    // Damage ratio of the enemy's health while in this state (0: invincible).
    float takeDamagesRatio = 1;
    // Shown only while in this state.
    Engine::ObjectHandle toActivateWhileInState;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("durationMinMax", durationMinMax);
        v.Field("speedRatio", speedRatio);
        v.Field("mesh", mesh);
        v.Field("material", material);
        v.Field("takeDamagesRatio", takeDamagesRatio);
        v.Field("toActivateWhileInState", toActivateWhileInState);
    }
};

class AIInvincible : public Engine::Component {
    WAVECITY_COMPONENT(AIInvincible)
public:
    // The enemy; found among the parents when left empty.
    Engine::ComponentHandle<AI> ai;
    // Object whose mesh is swapped (its MeshRenderer); the enemy's own renderer when empty.
    Engine::ObjectHandle mesh;
    // Up to this much longer first state, so that a crowd does not switch in step.
    float bonusRandomTimeFirstState = 1;
    AIInvincibleState defaultState;
    AIInvincibleState invicibleState;
    float nextStateTime = 0;

    const AIInvincibleState* CurrentState() const { return current; }
    bool IsInvincible() const { return current == &invicibleState; }
    // The mesh the current state shows.
    const std::string& CurrentMesh() const { return currentMesh; }
    // The renderer whose mesh is swapped (resolved at creation); null when the enemy has none.
    Engine::MeshRenderer* Renderer() const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void EnterState(AIInvincibleState& state);
    // Seconds between the two bounds from the enemy's generator (the upper bound without an enemy).
    float DrawSeconds(float min, float max);
    // The state's mesh and material on the enemy's renderer and health look.
    void ShowLook(const AIInvincibleState& state);
    AIInvincibleState* current = nullptr;
    std::string currentMesh;
    Engine::ComponentHandle<Engine::MeshRenderer> meshRenderer;
    Engine::ComponentHandle<AIVisualHP> visualHP;
    // Looked up the first time each state is shown, so that switching back and forth costs no lookup
    // by name (index 0: default state, 1: invincible state).
    Engine::MeshId meshIds[2];
    Engine::MaterialId materialIds[2];
    bool materialReported[2] = {false, false}; // an unknown name is reported once
    bool overriding = false;
};

} // namespace Wavecity
