#pragma once
// A collectible of the run: its kind and quantity, and its flight to the catcher once caught. The
// gain is applied when the flight ends (the pickup reaches the character), not when it is touched;
// the pickup then goes back to its pool, or is destroyed when its template is not pooled.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/PickupType.h"
#include "toolkit/pooling/PooledObjectListener.h"

#include <cstdint>
#include <functional>

namespace Engine {
class TrailRenderer;
}

namespace Wavecity {

class Pickup : public Engine::Component, public Toolkit::PooledObjectListener {
    WAVECITY_COMPONENT(Pickup)
public:
    // A catch closer than this to its target completes.
    static constexpr float kCatchDistance = 0.5f;

    // Authored as "pickupType" ("type" names the component in templates).
    PickupType type = PickupType::PT_COIN;
    int32_t qty = 1;
    // PT_PICKUP_SPAWNER: the largest quantity one burst pickup carries; at least 1.
    int32_t spawnGroupSizeMax = 10;
    // PT_PICKUP_SPAWNER: the template of the pickups it bursts into.
    Engine::TemplateRef toSpawn;
    // PT_PICKUP_SPAWNER: scatter radius of the burst.
    float spawnRadius = 0;
    // A short medium vibration when caught.
    bool vibrate = false;
    // The pickup has an animator that receives the trigger "Catch" when caught.
    bool animated = false;
    bool canBeCatched = true;
    // Spawned through the registry, it gets an auto-catcher.
    bool allowAutoCatch = false;
    // Caught, it flies to the catcher instead of vanishing at once (the magnet sets it).
    bool moveToTarget = false;
    // Top speed of the flight, units per second; the flight needs a value above 0.
    float maxSpeed = 0;
    // Steering strength over the normalized flight time.
    Engine::AnimationCurve steeringCurve;
    // Flight time over which the curve is spread; 0 or less steers at the curve's end at once.
    float maxSteeringDuration = 1;

    // ---- flight state
    Engine::ObjectHandle target;
    float startMoveTime = 0;
    Engine::Vector3 currentVelocity;
    // What to do when the catch completes (set by Catch).
    std::function<void()> catched;

    // Takes the pickup: with a catcher, `moveToTarget` and a positive `maxSpeed` it flies there and
    // completes on arrival; otherwise it completes at once.
    void Catch(std::function<void()> done, Engine::SceneObject* catcher);
    bool Catched() const { return isCatched; }
    // Flying to its catcher.
    bool IsMoving() const { return static_cast<bool>(target); }
    Engine::Animator* Anim() { return animated ? &anim : nullptr; }

    // Pool callbacks: a pickup taken again from its pool starts uncaught with its authored values.
    void OnRelease() override {}
    void OnReset() override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void CompleteCatch();

    bool isCatched = false;
    // A trail below the pickup draws only while the magnet pulls it in.
    void SetTrail(bool on);
    Engine::ComponentHandle<Engine::TrailRenderer> trail;
    Engine::Animator anim;
    // Authored values restored when a pooled copy is used again.
    int32_t authoredQty = 1;
    bool authoredMoveToTarget = false;
    bool authoredCanBeCatched = true;
};

} // namespace Wavecity
