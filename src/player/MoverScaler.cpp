/*
 * Scales the target on x and centres it on the length of the mover's path, once at start.
 */
#include "player/MoverScaler.h"

#include "engine/scene/Scene.h"
#include "player/Mover.h"

namespace Wavecity {

void MoverScaler::VisitFields(Engine::FieldVisitor& v) {
    v.Field("mover", mover);
    v.Field("toScale", toScale);
    v.Field("ratio", ratio);
    v.Field("distanceToAdd", distanceToAdd);
}

void MoverScaler::Start() {
    Mover* m = mover.Get();
    Engine::SceneObject* target = toScale.Get();
    if (!m || !target) return;
    Engine::Transform& t = target->GetTransform();
    const Engine::Vector3 s = t.LocalScale();
    // With the defaults, a path of 10 gives an x scale of 10 * 0.5 + 3 = 8 and an x position of 5.
    t.SetLocalScale({m->GetLength() * ratio + distanceToAdd, s.y, s.z});
    t.SetLocalPosition({m->GetLength() * 0.5f, 0, 0});
}

} // namespace Wavecity
