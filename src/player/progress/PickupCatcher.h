#pragma once
// Takes the pickups the character touches, or that the magnet and the auto-catch rules bring in,
// and reports every catch once it has completed (the pickup reached the character).
#include "engine/core/Event.h"
#include "engine/physics/IContactListener.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Wavecity {

class Pickup;

class PickupCatcher : public Engine::Component, public Engine::IContactListener {
    WAVECITY_COMPONENT(PickupCatcher)
public:
    // A catch has completed.
    Engine::Event<Pickup&> onCatchPickup;
    // Catch radius while "Pickup_Wait_End_Stage_Auto_Pick" is inactive (pickups also come by
    // themselves then), and while it is active (they wait on the ground).
    float radiusForFeatureAutoPickup = 2;
    float radiusForFeatureWithoutAutoPickup = 8;
    // The catch area: a sphere trigger around the character, on the "PickupCatcher" layer.
    Engine::ComponentHandle<Engine::SphereCollider> collider;
    // Magnet on: every catch flies the pickup to the character, and auto-catchers catch at once.
    bool isMagnetToPickups = false;

    // Catches the Pickup on `obj` or its parents when it can be caught and is not caught yet.
    // Returns whether a catch began.
    bool TryCatch(Engine::SceneObject& obj);
    void Catch(Pickup& pickup);

    // A contact of the catch area (or another collider of the character) begins.
    void OnTriggerEnter(Engine::Collider& other) override { TryCatch(other.Object()); }
    void OnCollisionEnter(Engine::Collider& other) override { TryCatch(other.Object()); }
    // The radius of the catch area, chosen before the first frame from the feature switch.
    float CatchRadius() const { return radius; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    float radius = 2;
};

} // namespace Wavecity
