#pragma once
// The scene's physics: owns the collision world and its layer matrix, mirrors the Body and collider
// components of one scene into it, steps it from the frame loop and turns its contact events into
// IContactListener callbacks. It is no component: the game host makes one from the layers file before
// loading templates (it also names the layers for them) and attaches it to the game scene. Either may
// go first: a scene that is destroyed detaches itself.
//
//     auto physics = Engine::PhysicsWorld::Load(dataDir / "physics/layers.json"); // throws on a bad file
//     assets.SetLayerNames(physics.get());
//     physics->Attach(scene);
//     ...
//     Engine::PhysicsWorld* world = Engine::PhysicsWorld::Of(GetScene()); // from a component
//     Engine::Collider* hits[16];
//     int n = world->OverlapSphere(p, 2, world->MaskOf({"Enemy"}), false, hits, 16);
//
// Each step: the components' changes (transform moves, yaw, scale, shape, trigger switch, object
// layer, body fields) are pushed into the collision world, the world steps, moving bodies write their
// x and z back to their objects, then the contact events are delivered. Queries see the world as of
// the last step plus colliders switched on since; call SyncTransforms first to see later moves.
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/scene/Handle.h"
#include "engine/scene/ILayerNames.h"
#include "engine/scene/IPhysicsStepper.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Engine {

class Body;
class Collider;
class Component;
class Scene;
class SceneObject;
class Transform;

// A layers file that cannot be read or is malformed; the message names the file and the field.
class PhysicsLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The nearest hit of a ray or sphere cast.
struct PhysicsHit {
    Collider* collider = nullptr; // valid for the current frame; hold a handle to keep it
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

class PhysicsWorld final : public IPhysicsStepper, public ILayerNames {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(LayerMatrix layers = {}, CollisionWorldSettings settings = {});
    // Reads a layers file (data/physics/layers.json); throws PhysicsLoadError with its message.
    static std::unique_ptr<PhysicsWorld> Load(const std::filesystem::path& layersFile,
                                              CollisionWorldSettings settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Becomes the scene's physics stepper and layer table, and takes in the bodies and colliders
    // already enabled in it. One scene at a time; attaching to another detaches from the first.
    void Attach(Scene& scene);
    // Lets go of the scene: its components leave the collision world (no callbacks), and the scene no
    // longer steps this world.
    void Detach();
    Scene* AttachedScene() const { return scene; }
    // The physics world attached to the scene (null when it has none).
    static PhysicsWorld* Of(const Scene& scene);
    static PhysicsWorld* Of(const Component& component);

    // ---- layers
    const LayerMatrix& Layers() const { return world.Layers(); }
    // The bit mask of the named layers; an unknown name throws std::invalid_argument.
    uint32_t MaskOf(std::initializer_list<std::string_view> layerNames) const {
        return Layers().MaskOf(layerNames);
    }
    int LayerIndex(std::string_view name) const override { return Layers().NameToLayer(name); }
    std::string_view LayerName(int index) const override;

    // ---- queries (allocation-free once warm). Colliders written out are valid for the current frame.
    // Up to `capacity` colliders touching the sphere, in a stable order; returns how many.
    int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, bool includeTriggers,
                      Collider** results, int capacity) const;
    int OverlapSphere(Vector3 center, float radius, uint32_t layerMask, bool includeTriggers,
                      std::span<Collider*> results) const {
        return OverlapSphere(center, radius, layerMask, includeTriggers, results.data(),
                             static_cast<int>(results.size()));
    }
    // Up to `capacity` colliders touching `collider` as the world last placed it (itself left out), in
    // a stable order; none for a collider not in the world.
    int OverlapCollider(const Collider& collider, uint32_t layerMask, bool includeTriggers,
                        Collider** results, int capacity) const;
    // The nearest collider along the ray (one containing the origin is not reported).
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                 bool includeTriggers, PhysicsHit& hit) const;
    // The first collider a sphere moving from `origin` touches (one touching at the start: distance 0).
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                    bool includeTriggers, PhysicsHit& hit) const;
    // The collider component behind a collision world id (null when gone).
    Collider* ColliderOf(ColliderId id) const;

    // ---- stepping
    void Step(Scene& scene, float fixedDeltaTime) override;
    void OnSceneDestroyed(Scene& scene) override;
    // Pushes the components' changes into the collision world now (each Step does it first).
    void SyncTransforms();
    // Pushes one body's place and turn into the collision world now (a pooled shot put at its launch
    // point, so that its first swept step starts there); everything else waits for the step.
    void SyncBodyTransform(Body& body);

    // The collision world itself, for tools and tests; game code uses the components.
    CollisionWorld& World() { return world; }
    const CollisionWorld& World() const { return world; }

private:
    friend class Body;
    friend class Collider;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct BodyRecord {
        ComponentHandle<Body> handle;
        BodyId id;
        Vector3 pushedPosition; // the object's world position last given to the world
        float pushedYaw = 0;
        BodyKind kind = BodyKind::Dynamic;
        float mass = 1;
        bool continuous = false;
        bool movePending = false; // MovePosition since the last step: the transform does not teleport it
        bool alive = false;
        uint32_t colliders = 0; // collider records that move with it
        uint32_t nextFree = kNone;
    };
    struct ColliderRecord {
        ComponentHandle<Collider> handle;
        ColliderId id;
        uint32_t body = kNone; // body record
        ColliderShape shape;
        ColliderPose pose;
        int layer = 0;
        bool trigger = false;
        bool report = true; // a listener sits on its object or its body's object
        // What the listeners were last looked for on: the collider's object and its body's, and the
        // version of each one's component list then.
        const SceneObject* listenedOn[2] = {nullptr, nullptr};
        uint32_t componentsVersion[2] = {0, 0};
        // What the pose was computed from, for a collider on a direct child of its body: the child's
        // local version and the body's scale. While they hold and the body only turns about the
        // vertical, the pose relative to the body stays as it is.
        const Transform* poseParent = nullptr;
        uint32_t poseLocalVersion = 0;
        Vector3 poseBodyScale;
        bool alive = false;   // in the collision world
        bool retired = false; // left it; kept until its last events are delivered
        uint32_t nextFree = kNone;
    };

    // Called by the components.
    void AddBody(Body& body);
    void RemoveBody(Body& body);
    void BodyFieldsChanged(Body& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderFieldsChanged(Collider& collider);
    BodyId BodyIdOf(const Body& body) const;
    ColliderId ColliderIdOf(const Collider& collider) const;
    Body* BodyOf(const Collider& collider) const;
    void NoteMovePosition(const Body& body);

    void TakeInScene(Scene& scene);
    void ReleaseAll();
    // The nearest Body on the object or its parents that is (or now becomes) simulated, skipping `except`.
    Body* FindBodyFor(const Collider& collider, const Body* except);
    void AttachCollider(ColliderRecord& r, uint32_t bodyRecord);
    // Moves the record to another body record (kNone: none), keeping the bodies' collider counts.
    void SetRecordBody(ColliderRecord& r, uint32_t bodyRecord);
    // The collider records on the body record, in record order: those on the body's subtree, or every
    // record when one was moved out of it since it attached.
    void CollidersOfBody(const Body& body, uint32_t bodyRecord, std::vector<uint32_t>& out);
    ColliderPose PoseOf(const Collider& collider, uint32_t bodyRecord) const;
    int ClampLayer(const SceneObject& object) const;
    void SyncBody(BodyRecord& r, Body& body);
    void SyncCollider(ColliderRecord& r, Collider& collider);
    bool PoseHolds(const ColliderRecord& r, const Transform& t) const;
    void NotePoseSource(ColliderRecord& r, const Transform& t);
    // Switches the collider's contact events on while anyone on its objects listens to them.
    void UpdateReporting(ColliderRecord& r, Collider& collider, bool force);
    void WriteBack();
    void DeliverEvents();
    void Dispatch(const ContactEvent& e);
    void Notify(SceneObject& object, Collider& other, ContactEventType type);
    Collider* Resolve(ColliderId id, uint32_t tag) const;
    // The first `found` query ids as components, those gone left out; returns how many.
    int ResolveFound(int found, Collider** results) const;
    void FreeRetired();

    CollisionWorld world;
    Scene* scene = nullptr;
    std::vector<BodyRecord> bodyRecords;
    std::vector<ColliderRecord> colliderRecords;
    uint32_t freeBodyRecord = kNone, freeColliderRecord = kNone;
    std::vector<uint32_t> retired;
    bool delivering = false;
    mutable std::vector<ColliderId> queryIds;
    std::vector<Collider*> colliderScratch; // AddBody's and RemoveBody's walk over the body's subtree
    std::vector<uint32_t> recordScratch;    // RemoveBody's colliders to hand to another body
    std::vector<Transform*> changedScratch; // SyncTransforms' changed transforms, within the call
};

} // namespace Engine
