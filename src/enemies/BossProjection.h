#pragma once
// A boss pattern: straight strikes leave the boss along authored directions turned toward the
// character, announced by a marker of the strike's length, then grow to that length.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <vector>

namespace Wavecity {

class AI;
class AiAnim;

// One set of strikes: each transform gives the origin and direction of one strike.
struct DirList {
    std::vector<Engine::ObjectHandle> dirs;
    void VisitFields(Engine::FieldVisitor& v) { v.Field("dirs", dirs); }
};

class BossProjection : public Engine::Component {
    WAVECITY_COMPONENT(BossProjection)
public:
    float initDelay = 2;
    bool blockMove = true;
    Engine::ComponentHandle<AI> ai;
    float spawnDelayMin = 0;
    float spawnDelayMax = 0;
    float lenghtMin = 0;
    float lenghtMax = 0;
    // Growth of a strike, units per second.
    float advanceSpeed = 0;
    std::vector<DirList> projectionsDirPool;
    bool randomDir = false;
    // Parent of the direction transforms; turned toward the character.
    Engine::ObjectHandle rotationCont;
    // Warning time, seconds; a strike without any warning could not be dodged.
    float spawnWarningDuration = 1;
    Engine::TemplateRef warningObj;
    Engine::TemplateRef projectionObj;
    float nextSpawn = 0;
    int32_t currentDirIdx = 0;

    void SetSeed(int32_t seed) { random = Toolkit::Random(seed); }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Routine Strike(Engine::ObjectHandle dir, float len);
    Toolkit::Random random;
    Engine::ComponentHandle<AiAnim> anim;
};

} // namespace Wavecity
