#pragma once
// A boss pattern: every few seconds several objects (falling projectiles, minions) are announced at
// random points around the boss and appear there once the warning time is over; the boss may stand
// still from the announcement until the first of them appears.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "toolkit/random/Random.h"

#include <cstdint>

namespace Wavecity {

class AI;
class AiAnim;

class BossSpawnAround : public Engine::Component {
    WAVECITY_COMPONENT(BossSpawnAround)
public:
    float initDelay = 2;
    bool blockMove = true;
    float spawnDelayMin = 0;
    float spawnDelayMax = 0;
    int32_t spawnCountMin = 0;
    int32_t spawnCountMax = 0;
    float spawnRadiusMin = 0;
    float spawnRadiusMax = 0;
    // Warning time, seconds; a strike without any warning could not be dodged.
    float spawnWarningDuration = 1;
    // The marker template (a BossWarningZone).
    Engine::TemplateRef spawnWarning;
    Engine::TemplateRef toSpawn;
    // The boss; found among the parents when left empty.
    Engine::ComponentHandle<AI> ai;
    bool attackAnim = true;
    float nextSpawn = 0;

    void SetSeed(int32_t seed) { random = Toolkit::Random(seed); }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Routine Appear(Engine::Vector3 p);
    Toolkit::Random random;
    Engine::ComponentHandle<AiAnim> anim;
};

} // namespace Wavecity
