#pragma once
// A heavy enemy that smashes the destructible map pieces (Destroyable) it runs into.
#include "engine/physics/IContactListener.h"
#include "engine/scene/Component.h"

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class DestroyMapPartsOnCollide : public Engine::Component, public Engine::IContactListener {
    WAVECITY_COMPONENT(DestroyMapPartsOnCollide)
public:
    // A physical contact began with `other`: smash it when it (or a parent) is a Destroyable.
    void OnContactBegin(Engine::SceneObject& other);
    void OnCollisionEnter(Engine::Collider& other) override;
    int smashedCount = 0;
};

} // namespace Wavecity
