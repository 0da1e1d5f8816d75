#pragma once
// What the run asks of the chest room: counting keys during a run and dropping them on kills. The
// meta game's chest room implements it on its component; the run controller finds it through its
// `chestRoomController` field and works without one.
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class IChestRoomHook {
public:
    // A new run: the per-run key count is 0.
    virtual void NewGame() = 0;
    virtual bool ShouldSpawnKeyOnKill() = 0;
    virtual void OnWinChestKey(int64_t count, Engine::SceneObject* source) = 0;
    // The key pickup template.
    virtual Engine::TemplateRef KeyPrefab() const = 0;

protected:
    ~IChestRoomHook() = default;
};

} // namespace Wavecity
