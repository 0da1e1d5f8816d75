// Instantiating an enemy-sized template: twelve objects, twelve components with a few fields each and
// a dozen references inside the tree (objects, typed components, a data-wired event), as a run does
// whenever an enemy is created outside a pool. Also the one-off cost of loading the template from JSON.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneEvent.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Engine;

// Sits on the root of kEnemy and is what the handles in Agent and Sphere point to. The names given
// to VisitFields are the JSON keys, so renaming one means changing kEnemy too; the same holds for
// the other components here.
class Health : public Component {
    WAVECITY_COMPONENT(Health)
public:
    int32_t initHp = 10;
    float damageRatio = 1;
    ObjectHandle visual;
    // The one reference that names a method as well as an object: kEnemy wires it to Flash on
    // Visual/Body.
    SceneEvent<> onDie;
    void VisitFields(FieldVisitor& v) override {
        v.Field("initHp", initHp);
        v.Field("damageRatio", damageRatio);
        v.Field("visual", visual);
        v.Field("onDie", onDie);
    }
};

class Agent : public Component {
    WAVECITY_COMPONENT(Agent)
public:
    float maxSpeed = 4, acceleration = 10;
    ObjectHandle leanTransform;
    // A typed handle, written in the JSON as an object path and a component type, ".:Health".
    ComponentHandle<Health> health;
    // A list of references, two in kEnemy, so a copy has to fill a vector of its own besides the
    // plain fields.
    std::vector<ObjectHandle> hands;
    void VisitFields(FieldVisitor& v) override {
        v.Field("maxSpeed", maxSpeed);
        v.Field("acceleration", acceleration);
        v.Field("leanTransform", leanTransform);
        v.Field("health", health);
        v.Field("hands", hands);
    }
};

class Gun : public Component {
    WAVECITY_COMPONENT(Gun)
public:
    float fireRate = 1, range = 8;
    int32_t burst = 1;
    ObjectHandle muzzle;
    void VisitFields(FieldVisitor& v) override {
        v.Field("fireRate", fireRate);
        v.Field("range", range);
        v.Field("burst", burst);
        v.Field("muzzle", muzzle);
    }
};

class Shape : public Component {
    WAVECITY_COMPONENT(Shape)
public:
    std::string mesh = "cube";
    Color color = Color::White();
    Vector3 size = Vector3::One();
    // The method that the onDie listener in kEnemy names. No benchmark raises onDie, so it has
    // nothing to do.
    void Flash() {}
    void VisitFields(FieldVisitor& v) override {
        v.Field("mesh", mesh);
        v.Field("color", color);
        v.Field("size", size);
    }
};

class Sphere : public Component {
    WAVECITY_COMPONENT(Sphere)
public:
    float radius = 0.5f;
    bool trigger = false;
    // Used by two spheres in kEnemy, on the root and on Hitbox, in both notations: the path alone
    // and the path with the component type.
    ComponentHandle<Health> owner;
    void VisitFields(FieldVisitor& v) override {
        v.Field("radius", radius);
        v.Field("trigger", trigger);
        v.Field("owner", owner);
    }
};

// Paths start at the template's root, not at the object that holds the component: the Gun on
// Weapon writes "Weapon/Muzzle" for its own child, and "." on the root and ".:Health" on Hitbox
// both mean the root. Moving or renaming an object therefore means updating every path through it.
constexpr const char* kEnemy = R"({
  "name": "EnemyGunner",
  "components": [
    { "type": "Health", "initHp": 12, "visual": "Visual",
      "onDie": { "listeners": [ { "target": "Visual/Body", "method": "Flash" } ] } },
    { "type": "Agent", "maxSpeed": 4.5, "acceleration": 12, "leanTransform": "Visual", "health": ".:Health",
      "hands": [ "Visual/ArmL", "Visual/ArmR" ] },
    { "type": "Sphere", "radius": 0.45, "owner": "." }
  ],
  "children": [
    { "name": "Visual", "children": [
        { "name": "Body", "components": [ { "type": "Shape", "mesh": "capsule", "color": "#cc3333" } ] },
        { "name": "Head", "position": [0, 1.4, 0], "components": [ { "type": "Shape", "mesh": "sphere" } ] },
        { "name": "ArmL", "position": [-0.4, 1, 0], "components": [ { "type": "Shape", "size": [0.2, 0.6, 0.2] } ] },
        { "name": "ArmR", "position": [0.4, 1, 0], "components": [ { "type": "Shape", "size": [0.2, 0.6, 0.2] } ] }
    ] },
    { "name": "Weapon", "position": [0.4, 1, 0.3],
      "components": [ { "type": "Gun", "fireRate": 0.5, "burst": 3, "muzzle": "Weapon/Muzzle" },
                      { "type": "Shape", "mesh": "cube", "size": [0.1, 0.1, 0.5] } ],
      "children": [ { "name": "Muzzle", "position": [0, 0, 0.3] } ] },
    { "name": "Hitbox", "components": [ { "type": "Sphere", "radius": 0.6, "trigger": true, "owner": ".:Health" } ] },
    { "name": "Shadow", "components": [ { "type": "Shape", "mesh": "disc", "color": "#00000080" } ] },
    { "name": "Fx", "children": [ { "name": "Trail", "components": [ { "type": "Shape", "mesh": "quad" } ] } ] }
  ]
})";

// Puts kEnemy on disk as a small data directory for the time of one benchmark. Declare it before
// the AssetDatabase that reads from it, so that the database is destroyed first and the directory
// removed last.
struct Fixture {
    std::filesystem::path dir;
    Fixture() {
        // The process id keeps two runs at the same time apart. Within one process every Fixture
        // uses the same path, so two must not be alive together: the first to go would delete the
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("wavecity-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        // The temporary stream closes at the end of this statement, so the whole text is written
        // before a database opens the file. The file name is the name the benchmarks pass to
        // GetTemplate.
        std::ofstream(dir / "templates" / "enemy.json") << kEnemy;
    }
    ~Fixture() {
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::filesystem::remove_all(dir, ec);
    }
    // Covers the five component types that kEnemy names. The benchmarks call it before
    // GetTemplate; a new component type in kEnemy needs a line here.
    void Register(AssetDatabase& db) const {
        db.ComponentTypes().Register<Health>();
        db.ComponentTypes().Register<Agent>();
        db.ComponentTypes().Register<Gun>();
        db.ComponentTypes().Register<Shape>();
        db.ComponentTypes().Register<Sphere>();
    }
};

// Create and wake a copy, then destroy it, in one frame of an otherwise empty scene (the frame runs
// the copy's pending Starts and the deferred destruction): the full cost of an unpooled enemy.
void BM_InstantiateAndDestroy(benchmark::State& state) {
    Fixture fixture;
    AssetDatabase db(fixture.dir);
    fixture.Register(db);
    // Fetched once outside the loop, so that reading and parsing the JSON is not part of the
    // measured time. The reference is used for the whole run, so db has to outlive the loop.
    const ObjectTemplate& enemy = db.GetTemplate("enemy");
    Scene scene;
    SceneObject* container = scene.CreateObject("Dynamic");
    for (auto _ : state) {
        SceneObject* copy =
            Instantiate(enemy, scene, container, Vector3(1, 0, 2), Quaternion::Identity(), true);
        benchmark::DoNotOptimize(copy);
        // Destroy only marks the copy; the Tick that follows removes it, so each pass starts with
        // an empty container and the cost does not grow with the number of passes.
        scene.Destroy(copy);
        scene.Tick(1.0f / 60.0f);
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

// Instantiation alone, copies switched off (as a pool preloads them); destroyed in batches untimed.
void BM_InstantiateInactive(benchmark::State& state) {
    Fixture fixture;
    AssetDatabase db(fixture.dir);
    fixture.Register(db);
    const ObjectTemplate& enemy = db.GetTemplate("enemy");
    Scene scene;
    SceneObject* container = scene.CreateObject("Pool");
    std::vector<SceneObject*> made;
    // Room for a full batch up front, so push_back never reallocates inside the timed part; clear
    // keeps that capacity for the next batch.
    made.reserve(512);
    for (auto _ : state) {
        made.push_back(Instantiate(enemy, scene, container, Vector3(), Quaternion::Identity(), false));
        // Pausing the timer has a cost of its own, so it is done once per 512 copies rather than
        // after each one. It also bounds how many copies are alive; a last, incomplete batch is
        // left to the scene's destructor.
        if (made.size() == 512) {
            state.PauseTiming();
            for (SceneObject* o : made)
                scene.Destroy(o);
            // Carries out the pending destructions without running a frame. The pointers in made
            // are stale from here on, hence the clear.
            scene.FlushDestroyed();
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InstantiateInactive);

// The one-off load: read and parse the file, build the prototype, resolve its references.
void BM_LoadTemplate(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        // A new database on every pass, so that the template is loaded again instead of being
        // found already loaded. Creating and destroying the database and registering the types are
        // therefore timed too, while writing the file is not.
        AssetDatabase db(fixture.dir);
        fixture.Register(db);
        benchmark::DoNotOptimize(&db.GetTemplate("enemy"));
    }
}
BENCHMARK(BM_LoadTemplate);

} // namespace

BENCHMARK_MAIN();
