// The physics components in a ticking scene: bodies and colliders mirrored into the collision world,
// contact callbacks reaching the collider's object and its body's object, colliders switched off or
// destroyed while touching, layers and trigger switches at run time, bodies pushing each other, the
// scene queries, and templates that carry physics components.
#include "engine/assets/TempDataDir.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Scene.h"
#include "support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace Engine {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// At this step a speed of 60 units per second moves a body one whole unit per tick, and 60 ticks
// make one second. The positions expected below are worked out from that.
constexpr float kStep = 1.0f / 60.0f;

// Writes every callback as "<label> <callback> <other object>" into a log owned by the test, so that
// nothing is read from a component after it is gone.
class Recorder : public Component, public IContactListener {
    WAVECITY_COMPONENT(Recorder)
public:
    // Stays null until a test sets it, and null turns logging off. The vector must outlive the
    // component, because OnDestroy still writes to it while the scene is torn down.
    std::vector<std::string>* out = nullptr;
    // LinesOf finds a recorder's lines by this label followed by a space, so two recorders in one
    // test need different labels if they are to be told apart.
    std::string label;
    // Optional hook for a test, called with the bare callback name, such as "TriggerEnter", and
    // the other collider. It runs inside the physics callback, so it can act on the scene in the
    // middle of a contact.
    std::function<void(const std::string&, Collider&)> onContact;

    void OnTriggerEnter(Collider& o) override { Add("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Add("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(Collider& o) override { Add("CollisionEnter", o); }
    void OnCollisionStay(Collider& o) override { Add("CollisionStay", o); }
    void OnCollisionExit(Collider& o) override { Add("CollisionExit", o); }

protected:
    // Puts the end of the component into the same log as its contacts, so a test can check the
    // order of the two: any contact line after "destroyed" would be a callback that came too late.
    void OnDestroy() override {
        if (out) out->push_back(label + " destroyed");
    }

private:
    // All six callbacks end here. The line is written before the hook runs, so the log already
    // holds the contact when the hook destroys the other object.
    void Add(const std::string& what, Collider& other) {
        if (out) out->push_back(label + " " + what + " " + other.Object().Name());
        if (onContact) onContact(what, other);
    }
};

// Shared fixture: a scene with a physics world attached, and short helpers to build objects. The
// usual course of a test is Make, AddBody, Sphere and Listen, then Tick, then a check on the lines
// that LinesOf picks from the log.
class PhysicsScene : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so the scene already exists when the
    // loaded world is attached to it in the body.
    PhysicsScene() : physics(PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json")) {
        physics->Attach(scene);
    }

    // The position is in world space even under a parent: a child made at x = -2 under a parent at
    // x = -2 lies exactly on it, not at -4.
    SceneObject* Make(const std::string& name, Vector3 position, const char* layer = "Default",
                      SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        // The string_view picks the SetLayer overload that takes a name; the other one takes an
        // index. EXPECT is used because ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(o->SetLayer(std::string_view(layer)));
        return o;
    }
    // Adds a recorder that writes to the fixture's log, labelled with the object's name unless a
    // label is given. It may be called in the middle of a test, to add a listener to contacts that
    // already exist.
    Recorder* Listen(SceneObject* o, std::string label = {}) {
        Recorder* r = o->AddComponent<Recorder>();
        r->out = &log;
        r->label = label.empty() ? o->Name() : label;
        return r;
    }
    // Without a Body on the object or on one of its parents, the collider made here is static.
    static SphereCollider* Sphere(SceneObject* o, float radius, bool trigger = false) {
        SphereCollider* c = o->AddComponent<SphereCollider>();
        c->radius = radius;
        c->SetIsTrigger(trigger);
        return c;
    }
    static Body* AddBody(SceneObject* o, BodyKind kind) {
        Body* b = o->AddComponent<Body>();
        b->SetKind(kind);
        return b;
    }
    // Each frame is a full scene tick, so components, physics and the removal of destroyed objects
    // at the end of the frame take part as they would in a running scene.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene.Tick(kStep);
    }
    // The log lines of one label, in order.
    std::vector<std::string> LinesOf(const std::string& label) const {
        // The space after the label keeps "A" from also matching a label such as "AB". The label
        // is cut off the result: "A TriggerExit B" comes back as "TriggerExit B".
        std::vector<std::string> lines;
        for (const std::string& l : log)
            if (l.rfind(label + " ", 0) == 0) lines.push_back(l.substr(label.size() + 1));
        return lines;
    }

    std::vector<std::string> log; // outlives the scene, whose teardown still logs
    Scene scene;
    // Declared last and so destroyed first: the world goes while the scene still exists, then the
    // scene, then the log.
    std::unique_ptr<PhysicsWorld> physics;
};

TEST_F(PhysicsScene, TriggerEnterStayExitReachTheColliderAndTheBodyObjects) {
    // A kinematic mover whose trigger sits on a child crosses a static target.
    SceneObject* mover = Make("Mover", {-2, 0, 0});
    // The body is on the parent and the trigger on the child, so one contact has two objects to
    // reach on this side.
    Body* body = AddBody(mover, BodyKind::Kinematic);
    Listen(mover);
    SceneObject* sensor = Make("Sensor", {-2, 0, 0}, "Default", mover);
    Sphere(sensor, 0.5f, true);
    Listen(sensor);
    SceneObject* target = Make("Target", {0, 0, 0});
    Sphere(target, 0.5f);
    Recorder* targetRecorder = Listen(target);
    Body* seenBody = nullptr;
    targetRecorder->onContact = [&](const std::string& what, Collider& other) {
        // The body is noted at the enter alone, while the contact is live, and compared after the
        // ticks.
        if (what == "TriggerEnter") seenBody = other.AttachedBody();
    };

    // The two radii add up to 1 and the centres start 2 apart. After the first tick they are
    // exactly 1 apart, which counts as touching; after the fourth they are 2 apart again, which
    // gives the exit.
    body->SetVelocity({60, 0, 0}); // one unit per step
    Tick();                        // x = -1: touching at exactly one unit
    Tick();                        // x = 0
    Tick();                        // x = 1
    Tick();                        // x = 2: apart
    EXPECT_THAT(LinesOf("Sensor"), ElementsAre("TriggerEnter Target", "TriggerStay Target",
                                               "TriggerStay Target", "TriggerExit Target"));
    EXPECT_EQ(LinesOf("Mover"), LinesOf("Sensor")) << "the body's object hears its child's contacts";
    // The target is told about Sensor, the object that holds the collider, and not about Mover,
    // which holds the body.
    EXPECT_THAT(LinesOf("Target"), ElementsAre("TriggerEnter Sensor", "TriggerStay Sensor",
                                               "TriggerStay Sensor", "TriggerExit Sensor"));
    EXPECT_EQ(seenBody, body) << "the other collider leads to its body";
    EXPECT_FLOAT_EQ(mover->GetTransform().Position().x, 2.0f);
    EXPECT_FLOAT_EQ(sensor->GetTransform().Position().x, 2.0f);
}

// Each way of switching a touching collider off ends its contact with one exit on both sides and
// silence afterwards; switching it back on enters again.
struct SwitchOffCase {
    const char* name;
    // Both get the object with the body and its trigger collider. `on` has to undo the whole of
    // `off`, since the test expects the contact to begin again after it.
    std::function<void(SceneObject&, Collider&)> off, on;
};

class SwitchOff : public PhysicsScene, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOff, EndsTheContactWithOneExitAndThenSilence) {
    // The centres are 0.5 apart with radii adding up to 1, so the pair overlaps from the start.
    // A's collider is a trigger, so the dynamic body is not pushed out and the contact lasts until
    // it is switched off.
    SceneObject* a = Make("A", {0, 0, 0});
    AddBody(a, BodyKind::Dynamic);
    SphereCollider* ca = Sphere(a, 0.5f, true);
    Listen(a);
    SceneObject* b = Make("B", {0.5f, 0, 0});
    Sphere(b, 0.5f);
    Listen(b);
    Tick(2);
    ASSERT_THAT(LinesOf("B"), ElementsAre("TriggerEnter A", "TriggerStay A"));
    log.clear();

    GetParam().off(*a, *ca);
    // One tick would be enough for the exit; the other two would show a repeated exit or a stray
    // stay.
    Tick(3);
    EXPECT_THAT(LinesOf("A"), ElementsAre("TriggerExit B"));
    EXPECT_THAT(LinesOf("B"), ElementsAre("TriggerExit A"));
    log.clear();

    GetParam().on(*a, *ca);
    // A single tick, so that the new contact shows its enter with no stay after it.
    Tick();
    EXPECT_THAT(LinesOf("B"), ElementsAre("TriggerEnter A"));
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchOff,
                         ::testing::Values(SwitchOffCase{
                                               "DisabledCollider",
                                               [](SceneObject&, Collider& c) { c.SetEnabled(false); },
                                               [](SceneObject&, Collider& c) { c.SetEnabled(true); }},
                                           SwitchOffCase{"DisabledBodyAndCollider",
                                                         [](SceneObject& o, Collider& c) {
                                                             // Switching the body off first changes what the
                                                             // collider is attached to before the collider itself
                                                             // goes. Both changes fall between two ticks and must
                                                             // still add up to one exit on each side.
                                                             o.GetComponent<Body>()->SetEnabled(false);
                                                             c.SetEnabled(false);
                                                         },
                                                         [](SceneObject& o, Collider& c) {
                                                             // The reverse order of switching off: the collider
                                                             // comes back while its body is still disabled and
                                                             // gets the body afterwards, and the result must be
                                                             // one enter.
                                                             c.SetEnabled(true);
                                                             o.GetComponent<Body>()->SetEnabled(true);
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, ADeactivatedObjectHearsNothingAndTheOtherSideHearsTheExit) {
    SceneObject* a = Make("A", {0, 0, 0});
    AddBody(a, BodyKind::Kinematic);
    Sphere(a, 0.5f, true);
    Listen(a);
    SceneObject* b = Make("B", {0.5f, 0, 0});
    Sphere(b, 0.5f);
    Listen(b);
    Tick();
    log.clear();
    a->SetActive(false);
    Tick(3);
    EXPECT_THAT(LinesOf("A"), ElementsAre());
    EXPECT_THAT(LinesOf("B"), ElementsAre("TriggerExit A"));
}

// Two sensors start touching an enemy in the same step; whichever hears it first switches the enemy
// off (a kill sending it back to its pool). The other sensor's start of contact, queued in the same
// step, is no contact any more (its end may still be told: ends go to whoever is on, so that a zone
// forgets what it touched), and the enemy hears nothing once off; a disabled listener on the sensors
// hears nothing either.
TEST_F(PhysicsScene, AContactWithSomethingSwitchedOffEarlierInTheDrainIsNotHeard) {
    SceneObject* enemy = Make("E", {0, 0, 0});
    AddBody(enemy, BodyKind::Kinematic);
    Sphere(enemy, 0.5f);
    Listen(enemy);
    for (const char* name : {"A", "B"}) {
        SceneObject* sensor = Make(name, {name[0] == 'A' ? 0.5f : -0.5f, 0, 0});
        Sphere(sensor, 0.5f, true);
        Listen(sensor)->onContact = [enemy](const std::string& what, Collider& other) {
            if (what == "TriggerEnter" && &other.Object() == enemy) enemy->SetActive(false);
        };
        Listen(sensor, std::string(name) + "-disabled")->SetEnabled(false);
    }
    Tick(3);
    std::vector<std::string> sensorLines = LinesOf("A");
    for (const std::string& line : LinesOf("B"))
        sensorLines.push_back(line);
    EXPECT_EQ(std::count(sensorLines.begin(), sensorLines.end(), "TriggerEnter E"), 1) << sensorLines.size();
    EXPECT_EQ(std::count(sensorLines.begin(), sensorLines.end(), "TriggerStay E"), 0);
    for (const std::string& line : LinesOf("E"))
        EXPECT_EQ(line.find("Stay"), std::string::npos) << line;
    EXPECT_LE(LinesOf("E").size(), 1u) << "E heard more than the one start before it was switched off";
    EXPECT_THAT(LinesOf("A-disabled"), ElementsAre());
    EXPECT_THAT(LinesOf("B-disabled"), ElementsAre());
}

TEST_F(PhysicsScene, ADestroyedObjectNeverHearsACallbackAfter) {
    // Both bodies are dynamic and solid, with centres 0.6 apart and radii adding up to 1. The
    // first tick gives the enter and the second the stay, in which B destroys A.
    SceneObject* a = Make("A", {0, 0, 0});
    AddBody(a, BodyKind::Dynamic);
    Sphere(a, 0.5f);
    Listen(a);
    SceneObject* b = Make("B", {0.6f, 0, 0});
    AddBody(b, BodyKind::Dynamic);
    Sphere(b, 0.5f);
    Recorder* rb = Listen(b);
    // B destroys A from inside a contact callback: A goes at the end of that frame.
    rb->onContact = [&](const std::string& what, Collider& other) {
        // Waiting for the stay means that A has had its enter and is in an established contact
        // when it is destroyed.
        if (what == "CollisionStay") scene.Destroy(&other.Object());
    };
    Tick(4);
    std::vector<std::string> a_lines = LinesOf("A");
    // This must stop the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(a_lines.empty());
    EXPECT_EQ(a_lines.back(), "destroyed") << "A heard something after it was destroyed";
    // The survivor still gets its exit, naming A, and the remaining ticks add nothing to it.
    EXPECT_THAT(LinesOf("B"), ElementsAre("CollisionEnter A", "CollisionStay A", "CollisionExit A"));
    EXPECT_EQ(scene.Find("A"), nullptr);
}

TEST_F(PhysicsScene, DestroyingBothSidesAtOnceCallsNeither) {
    SceneObject* a = Make("A", {0, 0, 0});
    AddBody(a, BodyKind::Kinematic);
    Sphere(a, 0.5f, true);
    Listen(a);
    SceneObject* b = Make("B", {0.5f, 0, 0});
    Sphere(b, 0.5f);
    Listen(b);
    Tick();
    log.clear();
    // Both are destroyed between two ticks, so neither side is left to be told of the exit. The
    // log was cleared after the enter, so the two "destroyed" lines, in the order of the Destroy
    // calls, are all it may hold.
    scene.Destroy(a);
    scene.Destroy(b);
    Tick(2);
    EXPECT_THAT(log, ElementsAre("A destroyed", "B destroyed"));
}

TEST_F(PhysicsScene, AnObjectLayerChangeAtRunTimeReLayersItsColliders) {
    // Player touches Enemy; PlayerProjectile does not touch Player.
    SceneObject* player = Make("Player", {0, 0, 0}, "Player");
    AddBody(player, BodyKind::Kinematic);
    Sphere(player, 0.5f, true);
    Listen(player);
    SceneObject* other = Make("Other", {0.5f, 0, 0}, "Enemy");
    Sphere(other, 0.5f);
    // The two spheres overlap through the whole test and no one moves. What begins and ends the
    // contact is the layer of Other alone.
    Tick();
    EXPECT_THAT(LinesOf("Player"), ElementsAre("TriggerEnter Other"));
    log.clear();

    ASSERT_TRUE(other->SetLayer(std::string_view("PlayerProjectile")));
    // The second tick shows that the exit is not repeated while the layers keep the pair apart.
    Tick(2);
    EXPECT_THAT(LinesOf("Player"), ElementsAre("TriggerExit Other"));
    log.clear();

    // This time the layer is set by its index, so both overloads of SetLayer are seen to reach the
    // collider.
    other->SetLayer(physics->LayerIndex("Enemy"));
    Tick();
    EXPECT_THAT(LinesOf("Player"), ElementsAre("TriggerEnter Other"));
}

TEST_F(PhysicsScene, SwitchingIsTriggerTurnsACollisionIntoATriggerContact) {
    SceneObject* a = Make("A", {0, 0, 0});
    AddBody(a, BodyKind::Dynamic);
    SphereCollider* ca = Sphere(a, 0.5f);
    Listen(a);
    // 0.9 apart with radii adding up to 1, so the spheres overlap slightly. The wall has no body
    // and is therefore static.
    SceneObject* wall = Make("Wall", {0.9f, 0, 0});
    Sphere(wall, 0.5f);
    Tick();
    EXPECT_THAT(LinesOf("A"), ElementsAre("CollisionEnter Wall"));
    log.clear();
    ca->isTrigger = true; // a plain field write is picked up at the next step
    Tick();
    // The pair stays in touch, but its kind changes: the old contact is closed before the new one
    // opens, both in the same tick, so a listener never has the two open at once.
    EXPECT_THAT(LinesOf("A"), ElementsAre("CollisionExit Wall", "TriggerEnter Wall"));
}

TEST_F(PhysicsScene, AKinematicBodyPushesADynamicOneWhoseTransformFollows) {
    SceneObject* pusher = Make("Pusher", {-1.5f, 0, 0});
    Body* pb = AddBody(pusher, BodyKind::Kinematic);
    Sphere(pusher, 0.5f);
    SceneObject* crate = Make("Crate", {0, 1, 0});
    Body* cb = AddBody(crate, BodyKind::Dynamic);
    cb->SetMass(2);
    CapsuleCollider* capsule = crate->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    // Half the height less the radius is 1.5 - 0.5 = 1, so the core runs from y = 0 to y = 2
    // around the crate's centre at y = 1. The pusher at y = 0 meets its side and pushes it level.
    capsule->height = 3; // its core reaches down to the pusher's height
    Listen(crate);
    pb->SetVelocity({3, 0, 0});
    // In one second the pusher goes from -1.5 to 1.5. It meets the crate at x = -1, and from there
    // on keeps it about one unit ahead, the sum of the radii.
    Tick(60);
    Vector3 p = crate->GetTransform().Position();
    EXPECT_GT(p.x, 1.0f) << "the crate was pushed along";
    EXPECT_FLOAT_EQ(p.y, 1.0f) << "only x and z follow the body";
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // The gap should be 1, the two radii together; the hundredth allows for the slight overlap
    // that may remain after a step.
    EXPECT_GE(p.x - pusher->GetTransform().Position().x, 0.99f) << "they stay apart";
    EXPECT_THAT(LinesOf("Crate"), Contains("CollisionEnter Pusher"));
    EXPECT_FLOAT_EQ(pusher->GetTransform().Position().x, -1.5f + 3.0f)
        << "the kinematic body is not pushed back";
}

TEST_F(PhysicsScene, BodyCallsMoveAndImpulseTheObject) {
    SceneObject* o = Make("O", {0, 1, 0});
    Body* b = AddBody(o, BodyKind::Dynamic);
    b->SetMass(2);
    Sphere(o, 0.5f);
    // An impulse is divided by the mass: 12 / 2 = 6. The velocity changes at once, before any
    // tick.
    b->AddImpulse({12, 0, 0}); // 6 units per second
    EXPECT_FLOAT_EQ(b->Velocity().x, 6.0f);
    // A velocity change is not divided by the mass, so after ten ticks, a sixth of a second, z has
    // moved by 6 / 6 = 1 unit, just as x has.
    b->AddVelocityChange({0, 0, -6});
    Tick(10);
    EXPECT_NEAR(o->GetTransform().Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().Position().z, -1.0f, 1e-4f);
    // The velocity is cleared first, so that the move alone decides where the object ends up.
    b->SetVelocity({});
    b->MovePosition({5, 1, 5});
    EXPECT_NEAR(o->GetTransform().Position().x, 1.0f, 1e-4f) << "the object follows after the step";
    Tick();
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 5.0f);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().z, 5.0f);
    // Switched to static at run time, it no longer moves.
    b->SetKind(BodyKind::Static);
    // Setting a velocity on a static body is allowed but has no effect on its place.
    b->SetVelocity({10, 0, 0});
    Tick(5);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 5.0f);
}

// A pooled shot is put at its launch point and then moved by MovePosition in the same frame. Pushing
// that one body in at once makes its first sweep start at the launch point; left to the step, the
// sweep would run from where the copy rested, through whatever lies between.
TEST_F(PhysicsScene, ABodySyncedAloneSweepsFromWhereItWasPut) {
    SceneObject* zone = Make("Zone", {-10, 0, 0});
    zone->AddComponent<BoxCollider>()->SetSize({1, 2, 4});
    Listen(zone);
    for (bool syncFirst : {true, false}) {
        SCOPED_TRACE(syncFirst ? "synced at the launch" : "left to the step");
        log.clear();
        SceneObject* shot = Make("Shot", {-20, 0, 0});
        Body* body = AddBody(shot, BodyKind::Kinematic);
        body->SetContinuous(true);
        Sphere(shot, 0.2f, true);
        Tick();
        shot->GetTransform().SetPosition({0, 0, 0});
        if (syncFirst) physics->SyncBodyTransform(*body);
        body->MovePosition({0.5f, 0, 0});
        Tick();
        EXPECT_EQ(LinesOf("Zone").empty(), syncFirst) << ::testing::PrintToString(log);
        EXPECT_FLOAT_EQ(shot->GetTransform().Position().x, 0.5f);
        scene.Destroy(shot);
        Tick();
    }
}

TEST_F(PhysicsScene, ContactsReportOnlyWhileSomeoneListens) {
    SceneObject* a = Make("A", {0, 0, 0});
    AddBody(a, BodyKind::Dynamic);
    SphereCollider* ca = Sphere(a, 0.5f);
    SceneObject* b = Make("B", {0.6f, 0, 0});
    AddBody(b, BodyKind::Dynamic);
    SphereCollider* cb = Sphere(b, 0.5f);
    Tick();
    // The world is asked whether it reports contacts for a collider. With no listener on either
    // object it should not, although the two are touching.
    EXPECT_FALSE(physics->World().ReportsContacts(ca->WorldId())) << "nobody listens to A";
    EXPECT_FALSE(physics->World().ReportsContacts(cb->WorldId()));
    // A listener added at run time is found at the next step; the body's object counts too.
    SceneObject* child = Make("Child", {0, 0, 0}, "Default", a);
    SphereCollider* cc = Sphere(child, 0.1f, true);
    // The new collider has no listener either, on its own object or on its body's, so it starts
    // without reports.
    EXPECT_FALSE(physics->World().ReportsContacts(cc->WorldId()));
    Listen(a);
    Tick();
    EXPECT_TRUE(physics->World().ReportsContacts(ca->WorldId()));
    EXPECT_TRUE(physics->World().ReportsContacts(cc->WorldId())) << "its body's object listens";
    // A and B have been touching since the first tick, so the listener that joins late gets a stay
    // for them.
    EXPECT_THAT(LinesOf("A"), Contains("CollisionStay B"));
}

// A component that listens to nothing, to change an object's component list without a listener.
class Inert : public Component {
    WAVECITY_COMPONENT(Inert)
};

// Every way an object's component list changes reaches the collider's contact reporting at the next
// step, on the collider's own object and on its body's; a swap within one frame keeps the count.
TEST_F(PhysicsScene, ComponentListChangesSwitchReportingAtTheNextStep) {
    enum class Start { Nothing, Listener, Inert };
    enum class Change { AddListener, DestroyFirst, SwapForInert, SwapForListener };
    struct Case {
        const char* name;
        bool onBodyObject; // the change happens on the body's object, not the collider's child
        Start start;
        Change change;
        bool reportsAfter;
    };
    const Case cases[] = {
        {"listener added to the collider's object", false, Start::Nothing, Change::AddListener, true},
        {"listener added to the body's object", true, Start::Nothing, Change::AddListener, true},
        {"collider object's listener destroyed", false, Start::Listener, Change::DestroyFirst, false},
        {"body object's listener destroyed", true, Start::Listener, Change::DestroyFirst, false},
        {"listener swapped for an inert component", false, Start::Listener, Change::SwapForInert, false},
        {"inert component swapped for a listener", true, Start::Inert, Change::SwapForListener, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* holder = Make("Holder", {0, 0, 0});
        AddBody(holder, BodyKind::Kinematic);
        SceneObject* child = Make("Child", {0, 0, 0}, "Default", holder);
        SphereCollider* collider = Sphere(child, 0.5f, true);
        SceneObject* changed = c.onBodyObject ? holder : child;
        Component* first = nullptr;
        if (c.start == Start::Listener) first = Listen(changed);
        if (c.start == Start::Inert) first = changed->AddComponent<Inert>();
        Tick();
        ASSERT_EQ(physics->World().ReportsContacts(collider->WorldId()), !c.reportsAfter);

        if (c.change == Change::DestroyFirst || c.change == Change::SwapForInert ||
            c.change == Change::SwapForListener)
            scene.Destroy(first);
        if (c.change == Change::AddListener || c.change == Change::SwapForListener) Listen(changed);
        if (c.change == Change::SwapForInert) changed->AddComponent<Inert>();
        Tick(2); // the destroyed component leaves at the end of the first frame
        EXPECT_EQ(physics->World().ReportsContacts(collider->WorldId()), c.reportsAfter);
        scene.Destroy(holder);
        Tick();
    }
}

TEST_F(PhysicsScene, CollidersFollowTheirObjectsTurnAndScale) {
    SceneObject* wall = Make("Wall", {0, 0, 0});
    BoxCollider* box = wall->AddComponent<BoxCollider>();
    // Half of the length is 2 along x, so a small sphere at x = 1.8 is inside the box. After the
    // quarter turn x is covered only up to 0.25, and 1.8 lies inside along z instead.
    box->SetSize({4, 1, 0.5f});
    Collider* hits[4];
    uint32_t all = PhysicsWorld::kAllLayers;
    EXPECT_EQ(physics->OverlapSphere({1.8f, 0, 0}, 0.1f, all, true, hits, 4), 1);
    // Turned a quarter about the vertical axis, the long side runs along z.
    wall->GetTransform().SetEulerAngles({0, 90, 0});
    Tick();
    EXPECT_EQ(physics->OverlapSphere({1.8f, 0, 0}, 0.1f, all, true, hits, 4), 0);
    EXPECT_EQ(physics->OverlapSphere({0, 0, 1.8f}, 0.1f, all, true, hits, 4), 1);
    // Scale 0 touches nothing; scale 2 reaches twice as far.
    wall->GetTransform().SetLocalScale({0, 0, 0});
    Tick();
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 0.1f, all, true, hits, 4), 0);
    wall->GetTransform().SetLocalScale({2, 2, 2});
    wall->GetTransform().SetPosition({10, 0, 0});
    // Brings the changed transforms into the collision world without a tick, for a query made
    // between two steps.
    physics->SyncTransforms();
    // At scale 2 the half length is 4, so z = 3.8 is inside, whereas at scale 1 it would end at 2.
    // The count is asserted because hits[0] is read next.
    ASSERT_EQ(physics->OverlapSphere({10, 0, 3.8f}, 0.1f, all, true, hits, 4), 1);
    EXPECT_EQ(hits[0], box);
}

TEST_F(PhysicsScene, QueriesFilterByLayerAndTriggerAndNameTheComponents) {
    SceneObject* enemy = Make("Enemy", {2, 0, 0}, "Enemy");
    SphereCollider* enemyCollider = Sphere(enemy, 0.5f);
    SceneObject* zone = Make("Zone", {2, 0, 0}, "Zone");
    Sphere(zone, 1.0f, true);
    SceneObject* wall = Make("Wall", {6, 0, 0}, "Wall");
    wall->AddComponent<BoxCollider>();

    Collider* hits[8];
    uint32_t enemies = physics->MaskOf({"Enemy"});
    // Enemy and Zone both cover this point. Without triggers just the enemy is found; with them,
    // in the next query, the zone is found as well.
    EXPECT_EQ(physics->OverlapSphere({2, 0, 0}, 0.2f, PhysicsWorld::kAllLayers, false, hits, 8), 1);
    EXPECT_EQ(hits[0], enemyCollider);
    EXPECT_EQ(physics->OverlapSphere({2, 0, 0}, 0.2f, PhysicsWorld::kAllLayers, true, hits, 8), 2);
    EXPECT_EQ(physics->OverlapSphere({2, 0, 0}, 0.2f, physics->MaskOf({"Wall"}), true, hits, 8), 0);
    EXPECT_EQ(physics->OverlapSphere({2, 0, 0}, 0.2f, enemies, true, hits, 1), 1) << "capacity is respected";

    PhysicsHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {1, 0, 0}, 100, physics->MaskOf({"Enemy", "Wall"}), false, hit));
    EXPECT_EQ(hit.collider, enemyCollider);
    // The surface of the enemy lies at 2 - 0.5 = 1.5 along the ray.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    // The mask leaves the enemy out, so the sphere passes through it to the wall.
    ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, 100, physics->MaskOf({"Wall"}), false, hit));
    EXPECT_EQ(&hit.collider->Object(), wall);
    // The distance is how far the sphere's centre travels: the near face of the wall is at 5.5,
    // and the sphere touches it with its radius of 0.5 when the centre is at 5.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f);
    // There is nothing on this side of the origin, so even with all layers and triggers taken in
    // the ray must miss.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {-1, 0, 0}, 100, PhysicsWorld::kAllLayers, true, hit));
    EXPECT_THROW(physics->MaskOf({"NoSuchLayer"}), std::invalid_argument);
}

TEST_F(PhysicsScene, CollidersMoveWithTheNearestBodyAndStayWhenItGoes) {
    // Colliders made before any body are static; a body added later takes them along.
    SceneObject* root = Make("Root", {0, 0, 0});
    SceneObject* child = Make("Child", {1, 0, 0}, "Default", root);
    SphereCollider* c = Sphere(child, 0.25f);
    EXPECT_EQ(c->AttachedBody(), nullptr);
    Body* body = AddBody(root, BodyKind::Kinematic);
    // Adding the body attaches the colliders below it at once, without waiting for a tick.
    EXPECT_EQ(c->AttachedBody(), body);
    body->SetVelocity({0, 0, 60});
    // 60 units per second for one step carries root and child one unit along z.
    Tick();
    Collider* hits[2];
    EXPECT_EQ(physics->OverlapSphere({1, 0, 1}, 0.1f, PhysicsWorld::kAllLayers, true, hits, 2), 1);
    // Without its body the collider stays where it is.
    body->SetEnabled(false);
    // Disabling detaches at once as well. The tick after it checks that the collider, static
    // again, stays at the place its object was carried to.
    EXPECT_EQ(c->AttachedBody(), nullptr);
    Tick();
    EXPECT_EQ(physics->OverlapSphere({1, 0, 1}, 0.1f, PhysicsWorld::kAllLayers, true, hits, 2), 1);
}

TEST_F(PhysicsScene, AChildColliderIsFoundWhereverItsBodyCarriesIt) {
    // A hit box one unit ahead of its body: after each change the box is looked for where the
    // scene places it, and nowhere else.
    SceneObject* root = Make("Root", {0, 0, 0});
    Body* body = AddBody(root, BodyKind::Kinematic);
    SceneObject* child = Make("Hurt", {0, 0, 1}, "Default", root);
    SphereCollider* box = Sphere(child, 0.2f, true);
    ASSERT_EQ(box->AttachedBody(), body);
    Transform& rt = root->GetTransform();
    Transform& ct = child->GetTransform();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the body moves",
         [&] {
             rt.SetPosition({3, 0, 0});
         }},
        {"the body turns about the vertical",
         [&] {
             rt.SetEulerAngles({0, 90, 0});
         }},
        {"the body moves and turns again",
         [&] {
             rt.SetPositionAndRotation({-2, 0, 5}, Quaternion::Euler(0, 200, 0));
         }},
        {"the child moves on the body",
         [&] {
             ct.SetLocalPosition({0, 0, 2});
         }},
        {"the body grows",
         [&] {
             rt.SetLocalScale({1.5f, 1.5f, 1.5f});
         }},
        {"the body tilts",
         [&] {
             rt.SetEulerAngles({60, 200, 0});
         }},
        {"the body turns upright again",
         [&] {
             rt.SetEulerAngles({0, 10, 0});
         }},
    };
    Collider* hits[2];
    for (const Step& step : steps) {
        step.change();
        Tick();
        const Vector3 at = ct.Position();
        ASSERT_EQ(physics->OverlapSphere(at, 0.05f, PhysicsWorld::kAllLayers, true, hits, 2), 1) << step.what;
        EXPECT_EQ(hits[0], box) << step.what;
        EXPECT_EQ(physics->OverlapSphere(rt.Position(), 0.05f, PhysicsWorld::kAllLayers, true, hits, 2), 0)
            << step.what << ": the box is not left at the body";
    }
}

// A crowd body turned by the game every frame, often several times a frame, carries colliders that a
// turn leaves in place (round, on its axis) and others it moves (off the axis, a box, on a child ahead).
// After each step every one of them is where the scene puts it, and the body moves as the scene says.
TEST_F(PhysicsScene, ABodyTurnedMovedAndScaledByTheGameCarriesEveryColliderWhereTheSceneSays) {
    SceneObject* root = Make("Enemy", {0, 0, 0});
    AddBody(root, BodyKind::Dynamic);
    SphereCollider* onAxis = Sphere(root, 0.4f);
    onAxis->center = {0, 0.5f, 0};
    CapsuleCollider* offAxis = root->AddComponent<CapsuleCollider>();
    offAxis->radius = 0.2f;
    offAxis->height = 1;
    offAxis->center = {0.6f, 0.5f, 0};
    offAxis->SetIsTrigger(true);
    SceneObject* ahead = Make("Ahead", {0, 0, 1.5f}, "Default", root);
    SphereCollider* onChild = Sphere(ahead, 0.2f, true);
    SceneObject* blade = Make("Blade", {0, 0, 0}, "Default", root);
    BoxCollider* box = blade->AddComponent<BoxCollider>();
    box->SetSize({0.1f, 0.2f, 3});
    box->SetIsTrigger(true);
    Transform& t = root->GetTransform();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"turned once",
         [&] {
             t.SetEulerAngles({0, 30, 0});
         }},
        {"turned three times in a frame",
         [&] {
             t.SetEulerAngles({0, 10, 0});
             physics->SyncTransforms(); // a projectile launched between the turns syncs the world
             t.SetEulerAngles({0, 100, 0});
             t.SetForward({-1, 0, -1});
         }},
        {"turned back to where it was this frame",
         [&] {
             t.SetEulerAngles({0, 90, 0});
             t.SetEulerAngles({0, 225, 0});
         }},
        {"moved and turned",
         [&] {
             t.SetPositionAndRotation({4, 0, -3}, Quaternion::Euler(0, 300, 0));
         }},
        {"grown",
         [&] {
             t.SetLocalScale({2, 2, 2});
         }},
        {"grown and turned",
         [&] {
             t.SetLocalScale({0.5f, 0.5f, 0.5f});
             t.SetEulerAngles({0, 45, 0});
         }},
        {"turned a quarter",
         [&] {
             t.SetEulerAngles({0, 90, 0});
         }},
    };
    // A point deep inside each round collider, and one past the centre of the box along its length.
    auto scenePoints = [&] {
        return std::vector<std::pair<Collider*, Vector3>>{
            {onAxis, t.TransformPoint(onAxis->center)},
            {offAxis, t.TransformPoint(offAxis->center)},
            {onChild, ahead->GetTransform().Position()},
            {box, blade->GetTransform().TransformPoint({0, 0, 1.2f})},
        };
    };
    Collider* hits[8];
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        Tick();
        for (const auto& [collider, at] : scenePoints()) {
            const int n = physics->OverlapSphere(at, 0.01f, PhysicsWorld::kAllLayers, true, hits, 8);
            EXPECT_TRUE(std::find(hits, hits + n, collider) != hits + n)
                << collider->Object().Name() << " " << collider->TypeName() << " is not at (" << at.x << ", "
                << at.z << ")";
        }
        // Nothing is left where the turn took a collider from: 1.2 units behind the body lies only the
        // box's far end for a body whose box reaches 1.5 both ways, and the capsule is off to the side.
        const Vector3 behind = t.TransformPoint({0, 0.5f, -1.45f});
        const int n = physics->OverlapSphere(behind, 0.01f, PhysicsWorld::kAllLayers, true, hits, 8);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(hits[i], box) << hits[i]->Object().Name() << " is behind the body";
        EXPECT_EQ(root->GetComponent<Body>()->Position().x, t.Position().x);
        EXPECT_EQ(root->GetComponent<Body>()->Position().z, t.Position().z);
    }
}

TEST_F(PhysicsScene, ABodyThatGoesHandsItsCollidersToTheBodyAboveEvenOnesMovedAway) {
    SceneObject* outer = Make("Outer", {0, 0, 0});
    SceneObject* inner = Make("Inner", {1, 0, 0}, "Default", outer);
    SceneObject* kept = Make("Kept", {1, 0, 0}, "Default", inner);
    SceneObject* moved = Make("Moved", {2, 0, 0}, "Default", inner);
    SceneObject* elsewhere = Make("Elsewhere", {5, 0, 0});
    Body* outerBody = AddBody(outer, BodyKind::Kinematic);
    Body* innerBody = AddBody(inner, BodyKind::Kinematic);
    SphereCollider* a = Sphere(kept, 0.25f);
    SphereCollider* b = Sphere(moved, 0.25f);
    ASSERT_EQ(a->AttachedBody(), innerBody);
    ASSERT_EQ(b->AttachedBody(), innerBody);
    // Moved out from under its body after it attached: the body still carries it until it goes.
    moved->GetTransform().SetParent(&elsewhere->GetTransform());
    innerBody->SetEnabled(false);
    EXPECT_EQ(a->AttachedBody(), outerBody);
    EXPECT_EQ(b->AttachedBody(), nullptr);
    outerBody->SetEnabled(false);
    EXPECT_EQ(a->AttachedBody(), nullptr);
}

// Physics components written in a template, loaded through the asset database and instantiated.
TEST(PhysicsTemplates, CollidersInATemplateInstantiateAndWork) {
    // Each template is a file in a temporary directory, so the test goes through the same loading
    // as real assets.
    AssetsTest::TempDataDir dir;
    dir.Write("templates/shot.json", R"({
        "name": "Shot", "layer": "PlayerProjectile",
        "components": [
            {"type": "Body", "kind": "kinematic", "continuous": true},
            {"type": "SphereCollider", "radius": 0.25, "isTrigger": true}
        ]})");
    dir.Write("templates/runner.json", R"({
        "name": "Runner", "layer": "Enemy",
        "components": [
            {"type": "Body", "kind": "dynamic", "mass": 2},
            {"type": "CapsuleCollider", "radius": 0.45, "height": 1.6, "center": [0, 0.8, 0]}
        ],
        "children": [{"name": "Hurt", "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}]}]
    })");
    dir.Write("templates/bad.json",
              R"({"name": "Bad", "components": [{"type": "Body", "kind": "floating"}]})");

    auto physics = PhysicsWorld::Load(TestSupport::DataDir() / "physics/layers.json");
    AssetDatabase db(dir.Path());
    // The component types and the layer names must be known to the database before the first
    // GetTemplate, since the templates below use both.
    RegisterPhysicsComponents(db.ComponentTypes());
    db.SetLayerNames(physics.get());
    // Declared before the scene so that it is destroyed after it; the recorder on the runner
    // writes a last line during teardown.
    std::vector<std::string> log;
    Scene scene;
    physics->Attach(scene);

    SceneObject* runner =
        Instantiate(db.GetTemplate("runner"), scene, nullptr, {0, 0, 0}, Quaternion::Identity());
    SceneObject* shot =
        Instantiate(db.GetTemplate("shot"), scene, nullptr, {-3, 0.5f, 0}, Quaternion::Identity());
    Body* runnerBody = runner->GetComponent<Body>();
    ASSERT_NE(runnerBody, nullptr);
    EXPECT_EQ(runnerBody->Kind(), BodyKind::Dynamic);
    EXPECT_FLOAT_EQ(runnerBody->Mass(), 2.0f);
    auto* capsule = runner->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FLOAT_EQ(capsule->height, 1.6f);
    EXPECT_TRUE(capsule->IsSimulated());
    // The child has no body of its own, so its box must find the one on the parent in the
    // instantiated copy.
    EXPECT_EQ(runner->Find("Hurt")->GetComponent<BoxCollider>()->AttachedBody(), runnerBody);

    Recorder* r = runner->AddComponent<Recorder>();
    r->out = &log;
    r->label = "Runner";
    // Fast enough to cross the runner between two steps: the continuous sweep still sees it.
    shot->GetComponent<Body>()->SetVelocity({360, 0, 0});
    scene.Tick(kStep);
    EXPECT_THAT(log, Contains("Runner TriggerEnter Shot"));

    try {
        // The faulty template is read here, on request, which is why its file does not disturb the
        // two loaded above. Catching the error by hand lets the test check that the message names
        // the field.
        db.GetTemplate("bad");
        ADD_FAILURE() << "an unknown body kind loads";
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), HasSubstr("kind"));
    }
}

TEST(PhysicsWorldSetup, ALayersFileThatCannotBeReadFailsWithItsMessage) {
    AssetsTest::TempDataDir dir;
    // "Nope" is used in the collisions but is not among the layers. The message must name both the
    // file and the unknown layer, so that the mistake can be found from it.
    dir.Write("layers.json", R"({"layers": ["Default", "A"], "collisions": {"A": ["Nope"]}})");
    try {
        PhysicsWorld::Load(dir.Path() / "layers.json");
        ADD_FAILURE() << "a bad layers file loads";
    } catch (const PhysicsLoadError& e) {
        EXPECT_THAT(e.what(), HasSubstr("layers.json"));
        EXPECT_THAT(e.what(), HasSubstr("Nope"));
    }
    EXPECT_THROW(PhysicsWorld::Load(dir.Path() / "missing.json"), PhysicsLoadError);
}

TEST(PhysicsWorldSetup, SceneAndWorldMayGoInEitherOrder) {
    // Each order gets its own world and scene with one attached and one static collider, and a
    // tick so that the two are linked and in use.
    for (bool sceneFirst : {true, false}) {
        auto physics = std::make_unique<PhysicsWorld>();
        auto scene = std::make_unique<Scene>();
        physics->Attach(*scene);
        SceneObject* o = scene->CreateObject("O");
        o->AddComponent<Body>();
        o->AddComponent<SphereCollider>();
        SceneObject* p = scene->CreateObject("P");
        p->AddComponent<SphereCollider>();
        scene->Tick(kStep);
        if (sceneFirst) {
            scene.reset();
            // The scene has cleared the world's pointer to it on its way out, so the world can be
            // destroyed afterwards without reaching for it.
            EXPECT_EQ(physics->AttachedScene(), nullptr);
            physics.reset();
        } else {
            physics.reset();
            // The other way round, the world takes itself out of the scene and leaves the
            // components unsimulated. The tick that follows must run without a world.
            EXPECT_EQ(scene->PhysicsStepper(), nullptr);
            EXPECT_FALSE(o->GetComponent<Body>()->IsSimulated());
            scene->Tick(kStep);
            scene.reset();
        }
    }
}

TEST(PhysicsWorldSetup, AttachTakesInComponentsAlreadyEnabled) {
    Scene scene;
    SceneObject* o = scene.CreateObject("O");
    SphereCollider* c = o->AddComponent<SphereCollider>();
    // A component that is enabled before there is a world simply waits; Attach has to find it,
    // since it will not be enabled a second time.
    EXPECT_FALSE(c->IsSimulated());
    PhysicsWorld physics;
    physics.Attach(scene);
    EXPECT_TRUE(c->IsSimulated());
    EXPECT_EQ(PhysicsWorld::Of(*c), &physics);
    // With the world attached, the scene can look up layer names through it.
    EXPECT_EQ(scene.LayerIndex("Default"), 0);
    // Detaching ends the simulation but leaves the component on its object, where it is still
    // asked for its state.
    physics.Detach();
    EXPECT_FALSE(c->IsSimulated());
}

} // namespace
} // namespace Engine
