#pragma once
// A splitting enemy: when killed (never when despawned or cleared) it breaks into smaller enemies
// that wake a moment later and chase the same character.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"

#include <cstdint>

namespace Wavecity {

class AI;
class Damageable;
class CharacterTarget;

struct SplitData {
    int32_t nbToSpawn = 3;
    // Template of the pieces (an enemy carrying AI).
    Engine::TemplateRef prefabToSpawn;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("nbToSpawn", nbToSpawn, Engine::FieldRule::Range(0, 20));
        v.Field("prefabToSpawn", prefabToSpawn);
    }
};

class AISplitOnDeath : public Engine::Component {
    WAVECITY_COMPONENT(AISplitOnDeath)
public:
    Engine::ComponentHandle<Damageable> damageable;
    Engine::ComponentHandle<AI> ai;
    SplitData splitData;
    // Raised for each piece; the spawner relays it as its own onSpawnAi.
    Engine::Event<AI*> onSplitCreateAi;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    void OnOwnerDestroyed(bool hardDestroy);
};

} // namespace Wavecity
