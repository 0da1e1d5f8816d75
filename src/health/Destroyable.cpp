/*
 * Plays a smashed piece's effect first and releases the piece last, because the effect takes its
 * parent, position and rotation from that piece.
 */
#include "health/Destroyable.h"

#include "engine/scene/Scene.h"
#include "gamecore/EffectPlayback.h"
#include "toolkit/pooling/PoolsManager.h"

namespace Wavecity {

void Destroyable::Smash() {
    Engine::SceneObject* target = gameObjectToDestroy.Get();
    if (!target) target = &Object();
    Engine::Transform& t = target->GetTransform();
    PlayEffectInstance(fxToPlay, GetScene(), target->Parent(), t.Position(), t.Rotation());
    Toolkit::PoolsManager::ReleaseObject(target);
}

} // namespace Wavecity
