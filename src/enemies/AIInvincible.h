#pragma once
// Alternates an enemy between a normal state and an invincible one, each held for a drawn time:
// speed, damage taken, mesh and an extra object change with the state.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>

namespace Wavecity {

class AI;

struct AIInvincibleState {
    // Shortest and longest time the state is held, seconds.
    Engine::Vector2 durationMinMax{1, 1};
    float speedRatio = 1;
    // Mesh shown in this state (a mesh library name; empty keeps the current one).
    std::string mesh;
    // Damage ratio of the enemy's health while in this state (0: invincible).
    float takeDamagesRatio = 1;
    // Shown only while in this state.
    Engine::ObjectHandle toActivateWhileInState;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("durationMinMax", durationMinMax);
        v.Field("speedRatio", speedRatio);
        v.Field("mesh", mesh);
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

    void VisitFields(Engine::FieldVisitor& v) override;

    AIInvincible() = default;
    AIInvincible(const AIInvincible& o);

protected:
    void Awake() override;
    void Update() override;

private:
    void EnterState(AIInvincibleState& state);
    AIInvincibleState* current = nullptr;
    std::string currentMesh;
};

} // namespace Wavecity
