/*
 * Folds a scene's object tree, depth first from the roots in order, into one 64-bit value; tags,
 * layers and components are not fed in.
 */
#include "engine/core/Hash.h"
#include "engine/scene/Scene.h"

namespace Engine {

namespace {
void HashObject(const SceneObject& o, Fnv1a64& h) {
    const Transform& t = o.GetTransform();
    h.AddString(o.Name());
    h.AddBool(o.ActiveSelf());
    h.AddBool(o.ActiveInHierarchy());
    Vector3 p = t.Position();
    Quaternion r = t.Rotation();
    Vector3 s = t.LossyScale();
    for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z})
        h.AddFloat(f);
    // The count separates tree shapes: A over B over C gives 1, 1, 0, but A over siblings B and C
    // gives 2, 0, 0.
    h.AddU64(t.ChildCount());
    for (const Transform* child : t.Children())
        HashObject(child->Object(), h);
}
} // namespace

uint64_t StateHash(const Scene& scene) {
    Fnv1a64 h;
    h.AddU64(scene.RootCount());
    for (size_t i = 0; i < scene.RootCount(); ++i)
        HashObject(*scene.GetRoot(i), h);
    return h.Value();
}

} // namespace Engine
