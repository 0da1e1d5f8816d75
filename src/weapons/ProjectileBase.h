#pragma once
// The motion part of a pooled projectile. A launch arms it (visible, colliding, trail cleared); each
// physics step the kind derived from it moves it; the effect parts on the same object listen to its
// events and contacts and finish it with Disable: hidden and not colliding at once, its trail fading
// for `disableDuration`, then released to its pool. Every part hears the contact that finished it
// (a frost shard damages and freezes the enemy it hits, in whichever order its parts come).
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace Engine {
class Body;
class Collider;
class TrailRenderer;
class Transform;
} // namespace Engine

namespace Wavecity {

class ProjectileBase : public Engine::Component, public Toolkit::PooledObjectListener {
public:
    // Range of straight projectiles.
    float maxDistance = 20;
    // Played at each launch.
    Engine::TemplateRef launchFx;
    // Hidden while disabled.
    Engine::ObjectHandle visual;
    // Switched off while disabled.
    Engine::ComponentHandle<Engine::Collider> collider;
    // Optional; its time is restored at each launch.
    Engine::ComponentHandle<Engine::TrailRenderer> trail;
    // Seconds between disabling and release; also the trail's fade time.
    float disableDuration = 0.3f;
    // Raised at the end of each launch.
    Engine::Event<> onLaunch;
    // Raised when the motion reaches its end.
    Engine::Event<> onReachTarget;
    // Raised when the copy goes back to its pool (whoever gives it back): it is no longer this
    // flight's, and whoever kept it must let go.
    Engine::Event<> onReleased;

    // ---- per flight
    // The launching transform.
    Engine::ObjectHandle launcher;
    // Release time; -1 while flying.
    double destroyTime = -1;
    bool disabled = false;
    float defaultTrailTime = 0;
    Engine::Vector3 launchPos;
    // Damage multiplier of the launch (the damage buff), applied by the parts that deal damage.
    float damagesRatio = 1;

    // Velocity: set by straight projectiles only, zero for the other kinds.
    virtual Engine::Vector3 SpeedVect() const { return Engine::Vector3::Zero(); }

    virtual void Launch(Engine::Transform& launcherTransform, const Engine::Vector3& target,
                        const Engine::Vector3& dir, float damagesRatio);
    void Disable();
    // Whether a part should act on a contact with `other`: while flying, or when `other` is the
    // contact that finished it in this very step, so that the other parts of that contact run too.
    bool TakesContact(const Engine::SceneObject& other) const;
    // Disable, noting the contact that finished it.
    void DisableOnContact(const Engine::SceneObject& other);
    // Raises onReachTarget.
    void ReachTarget();
    // The transform the projectile was launched from, or null once it is gone.
    Engine::Transform* LauncherTransform() const;

    // ---- pooling
    void OnRelease() override;
    void OnReset() override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    ProjectileBase() = default;

    void Awake() override;
    void Update() override;
    // One motion step over `deltaTime` at game time `now` (not called while disabled).
    virtual void Step(float deltaTime, double now) = 0;
    void FixedUpdate() override;
    // Puts the projectile at `position` for the coming physics step: a body carrying it is swept
    // there, so that a fast shot cannot pass through a thin enemy between two steps.
    void MoveTo(const Engine::Vector3& position);
    void SetForward(const Engine::Vector3& dir);

private:
    Engine::ComponentHandle<Engine::Body> body;
    Engine::ObjectHandle finishingContact;
    double finishingTime = -1;
};

} // namespace Wavecity
