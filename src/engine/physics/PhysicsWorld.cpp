/*
 * Ties a scene's Body and Collider components to a CollisionWorld. Components get a numbered
 * record here holding a handle, the world's id and the values last pushed; the component stores
 * the record number, and the world carries it as a user tag, which is how events and query results
 * find their component again. Step pushes changed fields and transforms into the world, steps it,
 * writes moved positions back, then delivers contact callbacks. Collider records that are removed
 * stay readable until the queued events are out, and freed records are reused through linked
 * lists. Bodies and colliders may arrive in either order, since both sides look for the other.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/IContactListener.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

namespace Engine {

namespace {

// The turn of the object's forward about the vertical axis, in degrees (0 along +Z, 90 along +X).
float YawOf(const Transform& t) {
    // A forward of (1, 0, 0) gives atan2(1, 0), so 90 degrees. A forward straight up or down has
    // no heading and is caught first: atan2 of two zeros can still answer 180 degrees, depending
    // on their signs.
    Vector3 f = t.Forward();
    if (f.x == 0 && f.z == 0) return 0;
    return static_cast<float>(std::atan2(static_cast<double>(f.x), static_cast<double>(f.z)) *
                              (180.0 / 3.14159265358979323846));
}

// A pure turn about Y is a quaternion with x and z at zero. The comparison is exact; a rotation
// with a trace of rounding in x or z counts as tilted, which costs PoseHolds a recomputed pose but
// no wrong one.
bool TurnsOnlyAboutTheVertical(const Transform& t) {
    const Quaternion q = t.Rotation();
    return q.x == 0 && q.z == 0;
}

bool SameVector(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && SameVector(a.center, b.center) && a.radius == b.radius &&
           a.height == b.height && SameVector(a.size, b.size);
}

// Disabled components count too, so switching a listener on or off needs no new answer here;
// Notify checks the enabled state when the event is delivered.
bool HasListener(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i)
        if (dynamic_cast<const IContactListener*>(object.GetComponentAt(i))) return true;
    return false;
}

bool SamePose(const ColliderPose& a, const ColliderPose& b) {
    return SameVector(a.position, b.position) && a.yaw == b.yaw && SameVector(a.scale, b.scale);
}

// Written as a test for being positive so that NaN fails it as well and ends up as 1, along with
// zero and negative masses. The component's own field is left as it was.
float ValidMass(const Body& body) {
    if (body.mass > 0) return body.mass;
    Log::Error("{}: a body mass must be positive, not {}; using 1", body.Object().Path(), body.mass);
    return 1;
}

} // namespace

PhysicsWorld::PhysicsWorld(LayerMatrix layers, CollisionWorldSettings settings)
    : world(std::move(layers), settings) {}

// Throws PhysicsLoadError with the loader's message if the layer file cannot be used, so a caller
// gets a working world or an exception, not a null pointer.
std::unique_ptr<PhysicsWorld> PhysicsWorld::Load(const std::filesystem::path& layersFile,
                                                 CollisionWorldSettings settings) {
    LayerMatrixLoad load = LayerMatrix::LoadFile(layersFile);
    if (!load) throw PhysicsLoadError(load.error);
    return std::make_unique<PhysicsWorld>(std::move(*load.matrix), settings);
}

PhysicsWorld::~PhysicsWorld() {
    Detach();
}

// An index outside the matrix gives an empty view instead of reaching the matrix.
std::string_view PhysicsWorld::LayerName(int index) const {
    if (index < 0 || index >= Layers().LayerCount()) return {};
    return Layers().LayerName(index);
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void PhysicsWorld::Attach(Scene& target) {
    // Attaching the same scene again is a no-op and keeps its records and contacts. For another
    // scene the old one is let go first, and the member is set before TakeInScene, because AddBody
    // and AddCollider turn away anything that is not in the current scene.
    if (scene == &target) return;
    Detach();
    scene = &target;
    target.SetPhysicsStepper(this);
    target.SetLayerNames(this);
    TakeInScene(target);
}

void PhysicsWorld::Detach() {
    if (!scene) return;
    ReleaseAll();
    // Another stepper may have been put in place meanwhile; that one is left alone.
    if (scene->PhysicsStepper() == this) scene->SetPhysicsStepper(nullptr);
    scene->SetLayerNames(nullptr);
    scene = nullptr;
}

// Drops the records as Detach does, but makes no calls on the scene that is going away.
void PhysicsWorld::OnSceneDestroyed(Scene& s) {
    if (&s != scene) return;
    ReleaseAll();
    scene = nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Scene& s) {
    // Asked for every body and collider call: the class is final, so comparing the exact type is enough
    // and costs far less than a cast that searches the two bases.
    IPhysicsStepper* stepper = s.PhysicsStepper();
    if (!stepper || typeid(*stepper) != typeid(PhysicsWorld)) return nullptr;
    return static_cast<PhysicsWorld*>(stepper);
}

PhysicsWorld* PhysicsWorld::Of(const Component& component) {
    return component.IsAttached() ? Of(component.GetScene()) : nullptr;
}

// Bodies go in before colliders, so AddBody meets no collider records to move over yet. Components
// switched off are passed by here. A body added twice, here and through FindBodyFor, is turned
// away by the record check in AddBody.
void PhysicsWorld::TakeInScene(Scene& target) {
    std::vector<Body*> bodies;
    target.FindComponents(bodies);
    for (Body* b : bodies)
        if (b->IsActiveAndEnabled()) AddBody(*b);
    std::vector<Collider*> found;
    target.FindComponents(found);
    for (Collider* c : found)
        if (c->IsActiveAndEnabled()) AddCollider(*c);
}

// The components' record numbers are reset before the lists are emptied; a number left behind
// would index a list that no longer holds it. The collision world is replaced by an empty one with
// the same layers and settings, and no exit callbacks are sent from here.
void PhysicsWorld::ReleaseAll() {
    for (BodyRecord& r : bodyRecords)
        if (r.alive)
            if (Body* b = r.handle.Get()) b->record = Body::kNoRecord;
    for (ColliderRecord& r : colliderRecords)
        if (r.alive)
            if (Collider* c = r.handle.Get()) c->record = Collider::kNoRecord;
    bodyRecords.clear();
    colliderRecords.clear();
    retired.clear();
    freeBodyRecord = freeColliderRecord = kNone;
    world = CollisionWorld(world.Layers(), world.Settings());
}

// ---------------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::AddBody(Body& body) {
    // Turns away a body that already has a record, and one outside the attached scene. Callers
    // that depend on the outcome, such as FindBodyFor, check body.record afterwards.
    if (body.record != Body::kNoRecord || !scene || &body.GetScene() != scene) return;
    uint32_t index;
    if (freeBodyRecord != kNone) {
        index = freeBodyRecord;
        freeBodyRecord = bodyRecords[index].nextFree;
    } else {
        index = static_cast<uint32_t>(bodyRecords.size());
        bodyRecords.emplace_back();
    }
    // The reference is taken after the list may have grown, and the record is reset because a
    // reused one still holds the values of its former body.
    BodyRecord& r = bodyRecords[index];
    r = BodyRecord{};
    const Transform& t = body.GetTransform();
    BodyDesc d;
    d.kind = body.kind;
    d.mass = ValidMass(body);
    d.position = t.Position();
    d.yaw = YawOf(t);
    d.velocity = body.pendingVelocity;
    d.continuous = body.continuous;
    d.userTag = index;
    r.handle = HandleOf(&body);
    r.id = world.CreateBody(d);
    // The pushed values are what the world was last told. SyncBody compares the transform with
    // them, and WriteBack compares the world's result with them.
    r.pushedPosition = d.position;
    r.pushedYaw = d.yaw;
    r.kind = body.kind;
    // The mass as written on the component, not the corrected one. With a mass of 0 the world gets
    // 1 and the record keeps 0, so BodyFieldsChanged sees no difference and does not log the error
    // again.
    r.mass = body.mass;
    r.continuous = body.continuous;
    r.alive = true;
    body.record = index;
    body.pendingVelocity = {};

    // Colliders below that were static or on a body further up now move with this one. Only the
    // body's own subtree is looked at: a spawn costs the same however crowded the world is.
    colliderScratch.clear();
    body.Object().GetComponentsInChildren(colliderScratch);
    for (Collider* c : colliderScratch) {
        if (c->record == Collider::kNoRecord || c->record >= colliderRecords.size()) continue;
        ColliderRecord& cr = colliderRecords[c->record];
        if (!cr.alive || cr.body == index) continue;
        // The nearest body up the hierarchy wins: a collider under another registered body further
        // down stays with that one.
        if (FindBodyFor(*c, nullptr) == &body) AttachCollider(cr, index);
    }
}

void PhysicsWorld::RemoveBody(Body& body) {
    uint32_t index = body.record;
    if (index == Body::kNoRecord || index >= bodyRecords.size()) return;
    BodyRecord& r = bodyRecords[index];
    // The component lets go of its record first, while the record itself stays off the free list
    // until the colliders have been moved.
    body.record = Body::kNoRecord;
    // Keep the velocity for a later return (a body switched off and on again).
    if (body.kind != BodyKind::Static) body.pendingVelocity = world.GetBodyVelocity(r.id);
    world.DestroyBody(r.id);
    r.alive = false;
    // Only the body's own colliders are looked at: a despawn costs the same however crowded the world is.
    CollidersOfBody(body, index, recordScratch);
    // Colliders move to the next body further up, or become static if there is none. With a wheel
    // under a car under a ship, removing the car's body puts the wheel's collider on the ship's.
    for (uint32_t i : recordScratch) {
        ColliderRecord& cr = colliderRecords[i];
        SetRecordBody(cr, kNone);
        Collider* c = cr.handle.Get();
        // The body being removed is passed as the exception because it may still be active and
        // would otherwise be registered again. FindBodyFor can add a body and so grow bodyRecords;
        // the reference r must not be used from here on, which is why the list is indexed anew
        // below.
        Body* other = c ? FindBodyFor(*c, &body) : nullptr;
        AttachCollider(cr, other ? other->record : kNone);
    }
    // Freed last: a body taken in while its colliders found new ones must not reuse the record.
    bodyRecords[index].nextFree = freeBodyRecord;
    freeBodyRecord = index;
}

// Gathers the records on a body, in ascending order. It overwrites colliderScratch, so the output
// must be another list.
void PhysicsWorld::CollidersOfBody(const Body& body, uint32_t bodyRecord, std::vector<uint32_t>& out) {
    out.clear();
    // Inactive objects too: a body switched off with its object finds its colliders there.
    body.Object().GetComponentsInChildren(colliderScratch, true);
    for (const Collider* c : colliderScratch)
        if (c->record < colliderRecords.size() && colliderRecords[c->record].alive &&
            colliderRecords[c->record].body == bodyRecord)
            out.push_back(c->record);
    // The record's count tells whether the subtree held them all. If it says 3 and 2 were found,
    // one collider's object has been moved out from under the body, and the full list is searched
    // instead.
    if (out.size() != bodyRecords[bodyRecord].colliders) {
        out.clear();
        for (uint32_t i = 0; i < colliderRecords.size(); ++i)
            if (colliderRecords[i].alive && colliderRecords[i].body == bodyRecord) out.push_back(i);
    }
    // Record order makes the order of reattaching the same whichever way the colliders were found,
    // and independent of the order of the children.
    std::sort(out.begin(), out.end());
}

// Every change of a live record's body has to pass through here: the body's collider count must
// match the records pointing at it, or CollidersOfBody falls back to the full search.
void PhysicsWorld::SetRecordBody(ColliderRecord& r, uint32_t bodyRecord) {
    if (r.body != kNone) --bodyRecords[r.body].colliders;
    r.body = bodyRecord;
    if (r.body != kNone) ++bodyRecords[r.body].colliders;
}

// Compares the fields with the record and tells the world what differs, so it can be called every
// step and after a field is set. A body without a record is skipped; AddBody reads its fields
// later.
void PhysicsWorld::BodyFieldsChanged(Body& body) {
    if (body.record == Body::kNoRecord) return;
    BodyRecord& r = bodyRecords[body.record];
    if (body.kind != r.kind) {
        // The new mass goes in ahead of the kind, so the body does not turn dynamic with its old
        // mass.
        if (body.kind == BodyKind::Dynamic && r.mass != body.mass) world.SetBodyMass(r.id, ValidMass(body));
        world.SetBodyKind(r.id, body.kind);
        r.kind = body.kind;
    }
    if (body.mass != r.mass) {
        world.SetBodyMass(r.id, ValidMass(body));
        r.mass = body.mass;
    }
    if (body.continuous != r.continuous) {
        world.SetContinuous(r.id, body.continuous);
        r.continuous = body.continuous;
    }
}

BodyId PhysicsWorld::BodyIdOf(const Body& body) const {
    return body.record == Body::kNoRecord ? BodyId{} : bodyRecords[body.record].id;
}

// Marks a move as asked for. Until the next WriteBack, SyncBody then notes a changed transform
// position without setting it in the world, which would place the body there outright.
void PhysicsWorld::NoteMovePosition(const Body& body) {
    if (body.record != Body::kNoRecord) bodyRecords[body.record].movePending = true;
}

// Walks from the collider's own object towards the root and returns the first usable body, leaving
// out the one given as the exception. This is not a plain lookup: an active body met without a
// record is registered on the spot, so bodyRecords may grow and references into it may go stale.
Body* PhysicsWorld::FindBodyFor(const Collider& collider, const Body* except) {
    for (SceneObject* o = &collider.Object(); o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Body* b = dynamic_cast<Body*>(o->GetComponentAt(i));
            if (!b || b == except) continue;
            if (b->record != Body::kNoRecord) return b;
            // Lets a collider that is enabled before its body still end up on it. AddBody can
            // refuse, hence the second look at the record; the walk then goes on.
            if (b->IsActiveAndEnabled()) {
                AddBody(*b);
                if (b->record != Body::kNoRecord) return b;
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Colliders

int PhysicsWorld::ClampLayer(const SceneObject& object) const {
    // Layer 0 stands in for a layer the matrix does not have.
    int layer = object.Layer();
    if (layer >= 0 && layer < Layers().LayerCount()) return layer;
    Log::Error("{}: layer {} is not a collision layer; its colliders use Default", object.Path(), layer);
    return 0;
}

// The collider's pose relative to its body, or in the world if it has none. The scale is the full
// world scale in both cases.
ColliderPose PhysicsWorld::PoseOf(const Collider& collider, uint32_t bodyRecord) const {
    const Transform& t = collider.GetTransform();
    ColliderPose pose;
    pose.scale = t.LossyScale();
    const Body* body = bodyRecord == kNone ? nullptr : bodyRecords[bodyRecord].handle.Get();
    if (!body) {
        pose.position = t.Position();
        pose.yaw = YawOf(t);
        return pose;
    }
    if (&body->Object() == &collider.Object()) return pose; // at the body, turned with it
    const Transform& bt = body->GetTransform();
    Vector3 d = t.Position() - bt.Position();
    float bodyYaw = YawOf(bt);
    float c, s;
    ShapeGeometry::YawCosSin(bodyYaw, c, s);
    // Turns the world offset back by the body's yaw; height is untouched and body pitch and roll
    // play no part. For a body at yaw 90 and a collider one unit along +X from it, c is 0 and s is
    // 1, giving (0, 0, 1): one unit ahead of the body. The offset stays in world units, not
    // divided by the body's scale.
    pose.position = {c * d.x - s * d.z, d.y, s * d.x + c * d.z};
    pose.yaw = YawOf(t) - bodyYaw;
    return pose;
}

// Moves a registered collider to another body, or to none with kNone, and recomputes what depends
// on the body: its pose and whether it reports contacts.
void PhysicsWorld::AttachCollider(ColliderRecord& r, uint32_t bodyRecord) {
    SetRecordBody(r, bodyRecord);
    // Forgets the parent noted for the former body, so that PoseHolds cannot keep a pose measured
    // against it.
    r.poseParent = nullptr;
    Collider* c = r.handle.Get();
    if (!c) return;
    world.SetColliderBody(r.id, bodyRecord == kNone ? BodyId{} : bodyRecords[bodyRecord].id);
    r.pose = PoseOf(*c, bodyRecord);
    world.SetColliderPose(r.id, r.pose);
    UpdateReporting(r, *c, true);
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.record != Collider::kNoRecord || !scene || &collider.GetScene() != scene) return;
    // Looked up before a record is taken. If this registers the body, AddBody skips the present
    // collider, which has no record yet, and the body is filled in below.
    Body* body = FindBodyFor(collider, nullptr);
    uint32_t index;
    if (freeColliderRecord != kNone) {
        index = freeColliderRecord;
        freeColliderRecord = colliderRecords[index].nextFree;
    } else {
        index = static_cast<uint32_t>(colliderRecords.size());
        colliderRecords.emplace_back();
    }
    ColliderRecord& r = colliderRecords[index];
    r = ColliderRecord{};
    r.handle = HandleOf(&collider);
    SetRecordBody(r, body ? body->record : kNone);
    r.shape = collider.Shape();
    r.pose = PoseOf(collider, r.body);
    r.layer = ClampLayer(collider.Object());
    r.trigger = collider.isTrigger;
    ColliderDesc d;
    d.shape = r.shape;
    d.pose = r.pose;
    d.body = r.body == kNone ? BodyId{} : bodyRecords[r.body].id;
    d.layer = r.layer;
    d.isTrigger = r.trigger;
    // The record index travels with events and hits, and Resolve turns it back into the component.
    d.userTag = index;
    r.id = world.CreateCollider(d);
    r.alive = true;
    collider.record = index;
    UpdateReporting(r, collider, true);
}

// A collider reports contacts if its own object or its body's object holds a listener, the same
// two objects that Dispatch notifies. The component lists are searched again when either object or
// its component version differs from last time; force skips that test, for a new collider or a new
// body.
void PhysicsWorld::UpdateReporting(ColliderRecord& r, Collider& collider, bool force) {
    const SceneObject* objects[2] = {&collider.Object(), nullptr};
    if (const Body* body = r.body == kNone ? nullptr : bodyRecords[r.body].handle.Get())
        if (&body->Object() != objects[0]) objects[1] = &body->Object();
    bool changed = force;
    for (int k = 0; k < 2; ++k) {
        uint32_t version = objects[k] ? objects[k]->ComponentsVersion() : 0;
        if (objects[k] != r.listenedOn[k] || version != r.componentsVersion[k]) changed = true;
        r.listenedOn[k] = objects[k];
        r.componentsVersion[k] = version;
    }
    // The usual way out on a step: two version comparisons instead of a cast for each component.
    if (!changed) return;
    bool report = HasListener(*objects[0]) || (objects[1] && HasListener(*objects[1]));
    if (report != r.report || force) {
        r.report = report;
        world.SetReportsContacts(r.id, report);
    }
}

// The exits queued by destroying the collider still have to name it, so its record is retired, not
// freed: Resolve accepts it until the events are delivered. Called from inside a contact callback,
// DeliverEvents returns at once and the running drain delivers the exits and frees the record.
void PhysicsWorld::RemoveCollider(Collider& collider) {
    uint32_t index = collider.record;
    if (index == Collider::kNoRecord || index >= colliderRecords.size()) return;
    ColliderRecord& r = colliderRecords[index];
    collider.record = Collider::kNoRecord;
    world.DestroyCollider(r.id); // queues the exits of its contacts
    SetRecordBody(r, kNone);
    r.alive = false;
    r.retired = true;
    retired.push_back(index);
    DeliverEvents();
}

// To be called once no queued event can refer to the retired records any more; from here on a new
// collider may take them over.
void PhysicsWorld::FreeRetired() {
    for (uint32_t index : retired) {
        ColliderRecord& r = colliderRecords[index];
        r.retired = false;
        r.handle.Reset();
        r.nextFree = freeColliderRecord;
        freeColliderRecord = index;
    }
    retired.clear();
}

void PhysicsWorld::ColliderFieldsChanged(Collider& collider) {
    if (collider.record == Collider::kNoRecord) return;
    ColliderRecord& r = colliderRecords[collider.record];
    if (collider.isTrigger != r.trigger) {
        r.trigger = collider.isTrigger;
        world.SetTrigger(r.id, r.trigger);
    }
    ColliderShape shape = collider.Shape();
    // The shape is built from the component's fields on each call and compared by value, so the
    // world hears of it when a dimension really differs.
    if (!SameShape(shape, r.shape)) {
        r.shape = shape;
        world.SetColliderShape(r.id, shape);
    }
}

ColliderId PhysicsWorld::ColliderIdOf(const Collider& collider) const {
    return collider.record == Collider::kNoRecord ? ColliderId{} : colliderRecords[collider.record].id;
}

Body* PhysicsWorld::BodyOf(const Collider& collider) const {
    if (collider.record == Collider::kNoRecord) return nullptr;
    uint32_t body = colliderRecords[collider.record].body;
    return body == kNone ? nullptr : bodyRecords[body].handle.Get();
}

// The tag picks the record and the id proves it is still the same collider. If record 5 has been
// reused, a late event with tag 5 and the former id finds no match and gives null. The handle can
// also give null.
Collider* PhysicsWorld::Resolve(ColliderId id, uint32_t tag) const {
    if (tag >= colliderRecords.size()) return nullptr;
    const ColliderRecord& r = colliderRecords[tag];
    if (!(r.alive || r.retired) || !(r.id == id)) return nullptr;
    return r.handle.Get();
}

Collider* PhysicsWorld::ColliderOf(ColliderId id) const {
    // The id is checked first, because the tag of a collider that is gone cannot be asked for.
    if (!world.IsValid(id)) return nullptr;
    return Resolve(id, world.GetColliderUserTag(id));
}

// ---------------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::SyncBody(BodyRecord& r, Body& body) {
    BodyFieldsChanged(body);
    Transform& t = body.GetTransform();
    // The flag is read here but not cleared, since colliders on the same transform have yet to
    // look at it.
    if (!t.HasChanged()) return;
    Vector3 position = t.Position();
    if (!SameVector(position, r.pushedPosition)) {
        // With a requested move pending the position is not set, but it is still noted, so
        // WriteBack compares the world's result with where the transform stands now.
        if (!r.movePending) world.SetBodyPosition(r.id, position);
        r.pushedPosition = position;
    }
    float yaw = YawOf(t);
    if (yaw != r.pushedYaw) {
        world.SetBodyYaw(r.id, yaw);
        r.pushedYaw = yaw;
    }
}

void PhysicsWorld::SyncCollider(ColliderRecord& r, Collider& collider) {
    ColliderFieldsChanged(collider);
    UpdateReporting(r, collider, false);
    int layer = collider.Object().Layer();
    if (layer != r.layer) {
        layer = ClampLayer(collider.Object());
        if (layer != r.layer) {
            r.layer = layer;
            world.SetColliderLayer(r.id, layer);
        }
    }
    const Transform& t = collider.GetTransform();
    // The pose is recomputed if the transform changed and the shortcut for carried children does
    // not apply.
    if (!t.HasChanged() || PoseHolds(r, t)) return;
    ColliderPose pose = PoseOf(collider, r.body);
    NotePoseSource(r, t);
    // The new pose often equals the old one, as for a collider on the body's own object, whose
    // pose relative to the body is the same wherever it goes; the world is then left alone.
    if (!SamePose(pose, r.pose)) {
        r.pose = pose;
        world.SetColliderPose(r.id, pose);
    }
}

// A child that has not moved on its body keeps its pose when the body moves, turns about the vertical
// and keeps its scale: the crowd's child triggers and hit boxes are only carried along.
bool PhysicsWorld::PoseHolds(const ColliderRecord& r, const Transform& t) const {
    // Holds while the parent is the one noted and the child's local transform has not changed
    // since. No noted parent means the pose must be computed.
    if (!r.poseParent || t.Parent() != r.poseParent || t.LocalVersion() != r.poseLocalVersion) return false;
    // A tilted body would change the child's horizontal offset and heading, and a new scale its
    // distance and size, without any change in the child's local transform.
    return TurnsOnlyAboutTheVertical(*r.poseParent) &&
           SameVector(r.poseParent->LossyScale(), r.poseBodyScale);
}

// Notes what the pose was computed from, for direct children of an untilted body. A collider
// deeper down is left out: an object in between could move without changing the collider's own
// local version.
void PhysicsWorld::NotePoseSource(ColliderRecord& r, const Transform& t) {
    const Body* body = r.body == kNone ? nullptr : bodyRecords[r.body].handle.Get();
    const bool onChild = body && &body->Object() != &t.Object() && t.Parent() == &body->GetTransform() &&
                         TurnsOnlyAboutTheVertical(*t.Parent());
    r.poseParent = onChild ? t.Parent() : nullptr;
    if (!onChild) return;
    r.poseLocalVersion = t.LocalVersion();
    r.poseBodyScale = r.poseParent->LossyScale();
}

void PhysicsWorld::SyncTransforms() {
    // A body and its colliders may share a transform: its flag is cleared only once all have read it.
    changedScratch.clear();
    for (BodyRecord& r : bodyRecords)
        if (r.alive)
            if (Body* b = r.handle.Get()) {
                SyncBody(r, *b);
                if (b->GetTransform().HasChanged()) changedScratch.push_back(&b->GetTransform());
            }
    for (ColliderRecord& r : colliderRecords)
        if (r.alive)
            if (Collider* c = r.handle.Get()) {
                SyncCollider(r, *c);
                if (c->GetTransform().HasChanged()) changedScratch.push_back(&c->GetTransform());
            }
    // Everything changed is in; the flags start over for the next step.
    for (Transform* t : changedScratch)
        t->SetHasChanged(false);
}

// Brings one body up to date between steps. The changed flag stays set, so the next SyncTransforms
// still passes the move on to colliders that need it.
void PhysicsWorld::SyncBodyTransform(Body& body) {
    if (body.record == Body::kNoRecord || body.record >= bodyRecords.size()) return;
    BodyRecord& r = bodyRecords[body.record];
    if (r.alive) SyncBody(r, body);
}

void PhysicsWorld::WriteBack() {
    for (BodyRecord& r : bodyRecords) {
        if (!r.alive) continue;
        // A requested move lasts for one step, whether or not the body got anywhere.
        r.movePending = false;
        if (r.kind == BodyKind::Static) continue;
        Vector3 p = world.GetBodyPosition(r.id);
        // The world moves bodies in x and z; height belongs to the transform. A body at rest
        // leaves here without its transform being written, so nothing below it is marked as
        // changed.
        if (p.x == r.pushedPosition.x && p.z == r.pushedPosition.z) continue;
        Body* b = r.handle.Get();
        if (!b) continue;
        r.pushedPosition = {p.x, r.pushedPosition.y, p.z};
        Transform& t = b->GetTransform();
        t.SetPosition(r.pushedPosition);
        // Cleared so that the next step does not read the world's own result back as a move made
        // by the game.
        t.SetHasChanged(false);
    }
}

void PhysicsWorld::Step(Scene& s, float fixedDeltaTime) {
    if (&s != scene) return;
    // The order matters: changes go in before the world steps, and positions are written back
    // before the callbacks, so listeners see the transforms where the step left them.
    SyncTransforms();
    world.Step(fixedDeltaTime);
    WriteBack();
    DeliverEvents();
}

// ---------------------------------------------------------------------------------------------------
// Contact callbacks

void PhysicsWorld::DeliverEvents() {
    if (delivering) return; // the drain running further up delivers what is queued now
    delivering = true;
    try {
        world.DrainEvents([&](const ContactEvent& e) { Dispatch(e); });
    } catch (...) {
        delivering = false;
        // Notify catches standard exceptions, so this is reached by others. The remaining events
        // are dropped before the retired records are freed, because those events may still refer
        // to them.
        world.ClearEvents();
        FreeRetired();
        throw;
    }
    delivering = false;
    FreeRetired();
}

void PhysicsWorld::Dispatch(const ContactEvent& e) {
    // If either collider can no longer be resolved, neither side is told.
    Collider* a = Resolve(e.a, e.userTagA);
    Collider* b = Resolve(e.b, e.userTagB);
    if (!a || !b) return;
    // Events were queued during the step, and a callback earlier in this drain may have switched
    // either side off since. A contact that begins or goes on with something switched off is not
    // one; its end is still told to the side that is on, so that it forgets the other.
    bool ending = e.type == ContactEventType::TriggerExit || e.type == ContactEventType::CollisionExit;
    auto side = [&](Collider& self, Collider& other) {
        if (!ending && !other.IsActiveAndEnabled()) return;
        SceneObject& object = self.Object();
        // The collider's object hears of it first, then the object of the body it is on, unless
        // that is the same one, which would hear it twice.
        Notify(object, other, e.type);
        if (Body* body = BodyOf(self); body && &body->Object() != &object)
            Notify(body->Object(), other, e.type);
    };
    side(*a, *b);
    side(*b, *a);
}

void PhysicsWorld::Notify(SceneObject& object, Collider& other, ContactEventType type) {
    // A receiver switched off or destroyed hears nothing: a component that keeps contacts forgets
    // them when it is disabled.
    if (object.IsDestroying() || !object.ActiveInHierarchy()) return;
    // The count is read anew each time round, because a callback may add or remove components.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        // Checked just before the call, so a listener that an earlier callback disabled is passed
        // over.
        if (!c->IsActiveAndEnabled()) continue;
        auto* listener = dynamic_cast<IContactListener*>(c);
        if (!listener) continue;
        try {
            switch (type) {
            case ContactEventType::TriggerEnter:
                listener->OnTriggerEnter(other);
                break;
            case ContactEventType::TriggerStay:
                listener->OnTriggerStay(other);
                break;
            case ContactEventType::TriggerExit:
                listener->OnTriggerExit(other);
                break;
            case ContactEventType::CollisionEnter:
                listener->OnCollisionEnter(other);
                break;
            case ContactEventType::CollisionStay:
                listener->OnCollisionStay(other);
                break;
            case ContactEventType::CollisionExit:
                listener->OnCollisionExit(other);
                break;
            }
        } catch (const std::exception& ex) {
            // A listener that throws is logged, and the others still get the event.
            Log::Error("{}: {} threw in a contact callback: {}", object.Path(), c->TypeName(), ex.what());
        }
        // The callback may have destroyed or switched off its own object; the remaining components
        // on it then hear nothing.
        if (object.IsDestroying() || !object.ActiveInHierarchy()) return;
    }
}

// ---------------------------------------------------------------------------------------------------
// Queries

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, bool includeTriggers,
                                Collider** results, int capacity) const {
    if (capacity <= 0) return 0;
    // The id buffer grows to the largest capacity asked for and is kept, so repeated queries do
    // not allocate. The overlap queries share it, so they must not run at the same time on several
    // threads.
    if (queryIds.size() < static_cast<size_t>(capacity)) queryIds.resize(static_cast<size_t>(capacity));
    int found = world.OverlapSphere(center, radius, layerMask,
                                    includeTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore,
                                    queryIds.data(), capacity);
    return ResolveFound(found, results);
}

int PhysicsWorld::OverlapCollider(const Collider& collider, uint32_t layerMask, bool includeTriggers,
                                  Collider** results, int capacity) const {
    ColliderId self = ColliderIdOf(collider);
    // A collider that is not registered overlaps nothing.
    if (capacity <= 0 || !world.IsValid(self)) return 0;
    if (queryIds.size() < static_cast<size_t>(capacity)) queryIds.resize(static_cast<size_t>(capacity));
    int found = world.OverlapCollider(self, layerMask,
                                      includeTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore,
                                      queryIds.data(), capacity);
    return ResolveFound(found, results);
}

// Packs the colliders that resolve to the front. If 3 ids were found and the second gives null, 2
// is returned and results[2] is not written. The count can therefore be below what the world
// found.
int PhysicsWorld::ResolveFound(int found, Collider** results) const {
    int count = 0;
    for (int i = 0; i < found; ++i)
        if (Collider* c = Resolve(queryIds[i], world.GetColliderUserTag(queryIds[i]))) results[count++] = c;
    return count;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           bool includeTriggers, PhysicsHit& hit) const {
    CastHit h;
    if (!world.Raycast(origin, direction, maxDistance, layerMask,
                       includeTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore, h))
        return false;
    Collider* c = Resolve(h.collider, h.userTag);
    // A hit whose collider does not resolve counts as a miss; nothing behind it is looked for. The
    // caller's hit is written on success only.
    if (!c) return false;
    hit = {c, h.point, h.normal, h.distance};
    return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              uint32_t layerMask, bool includeTriggers, PhysicsHit& hit) const {
    CastHit h;
    if (!world.SphereCast(origin, radius, direction, maxDistance, layerMask,
                          includeTriggers ? QueryTriggers::Collide : QueryTriggers::Ignore, h))
        return false;
    // Resolved as in Raycast, with the same outcome when the collider is gone.
    Collider* c = Resolve(h.collider, h.userTag);
    if (!c) return false;
    hit = {c, h.point, h.normal, h.distance};
    return true;
}

} // namespace Engine
