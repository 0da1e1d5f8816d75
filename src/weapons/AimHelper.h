#pragma once
// The character's enemy finder: each frame it collects the enemies around the character with growing
// sphere queries, stopping at the first sphere that yields enough entries, and answers the weapons'
// and pets' questions (nearest enemy, random enemy in range) from that short list.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"
#include "toolkit/random/Random.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {
class Collider;
}

namespace Wavecity {

class AI;

class AimHelper : public CoreBehaviour {
    WAVECITY_COMPONENT(AimHelper)
public:
    static constexpr int kResultsCapacity = 512;
    // The radius of the first sphere and the step between spheres.
    static constexpr float kSearchStep = 5;

    // The search stops once this many entries were collected.
    int32_t targetResultsCount = 2;
    // Candidates of this frame; an enemy found by several colliders or spheres is listed again.
    std::vector<Engine::ComponentHandle<AI>> inRangeAis;
    std::array<Engine::Collider*, kResultsCapacity> results{};
    // Mask of the layer "Enemy".
    uint32_t aiLayer = 0;
    // Read from the character's tuning at creation; the authored value stays without one.
    float maxRadius = 10;
    // Off: nothing is collected and every question answers none.
    bool isFindingTarget = true;
    // Draws the random pick; seeded from the clock at creation.
    Toolkit::Random random;
    std::vector<Engine::ComponentHandle<AI>> tmpAis;

    AI* GetNearestAI(const Engine::Vector3& center, float maxDist) const;
    AI* GetRandomAi(const Engine::Vector3& center, float maxDist);
    void SetFindTarget(bool findTarget) { isFindingTarget = findTarget; }
    // Runs the candidate collection now (the frame update does it once per frame).
    void CollectCandidates();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
};

} // namespace Wavecity
