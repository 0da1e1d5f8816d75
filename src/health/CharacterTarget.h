#pragma once
// The character as the folders below it see it: a component in the world (its transform), its
// health, its buffs, and whether enemies can see it. The character derives from it; enemies, pets
// and the spawners hold a handle to it, never to the character itself.
#include "gamecore/CoreBehaviour.h"

namespace Wavecity {

class BuffsHandler;
class Damageable;

class CharacterTarget : public CoreBehaviour {
public:
    // False while the character is invisible to enemies (they ignore it and wander).
    virtual bool IsVisibleForEnemies() const = 0;
    virtual Damageable* Health() const = 0;
    virtual BuffsHandler* Buffs() const = 0;
};

} // namespace Wavecity
