#pragma once
// Contact callbacks. A component that also derives from IContactListener hears the contacts of the
// colliders on its object, and of every collider attached to a body on its object:
//
//     class Spikes : public Engine::Component, public Engine::IContactListener {
//         WAVECITY_COMPONENT(Spikes)
//     public:
//         void OnTriggerEnter(Engine::Collider& other) override {
//             if (Engine::Body* body = other.AttachedBody()) body->AddImpulse({0, 0, 5});
//         }
//     };
//
// `other` is the collider on the other side; other.Object() is its object and other.AttachedBody()
// (null for a static collider) leads to its body's object. Both exist for the whole call; keep a
// handle, not the reference, past it. Triggers hear enter, stay and exit; solid pairs with at least
// one dynamic body hear the collision ones. Callbacks run inside the physics step, in contact order;
// exits caused by disabling or destroying a collider run as it is switched off.
namespace Engine {

class Collider;

class IContactListener {
public:
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnCollisionStay(Collider& /*other*/) {}
    virtual void OnCollisionExit(Collider& /*other*/) {}

protected:
    ~IContactListener() = default;
};

} // namespace Engine
