// Object templates: loading into prototypes, instantiation as a deep copy with references remapped,
// cloning live objects, activation, data-wired events, inspection and the messages of bad templates.
#include "TempDataDir.h"
#include "TestComponents.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectDump.h"
#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace AssetsTest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Loads templates from JSON into inactive prototype trees, copies them into a scene, and checks
// what the copies refer to, when they wake and how they are dumped. Most tests go from Load to
// Instantiate and then look at the copy's components; CloneObject is checked for the same copying
// of objects that are already live. Probe components write their Awake and OnEnable calls to one
// shared log, which the fixture empties before each test. Bad templates are rows of a table run by
// a derived fixture, which also checks that a failed load leaves no objects in the database's
// library.
class TemplateTest : public ::testing::Test {
protected:
    // Types and layers are registered before anything is loaded, because templates refer to them
    // by name, as in "Probe" or "Enemy". Database and scene get the same layers object, so both
    // work from one set of names.
    TemplateTest() : db(dir.Path()) {
        RegisterTestDefs(db.AssetTypes());
        RegisterTestComponents(db.ComponentTypes());
        db.SetLayerNames(&layers);
        RegisterTestMethods(methods);
        scene.SetLayerNames(&layers);
        scene.SetMethodRegistry(&methods);
        // The log outlives a single fixture. Entries from an earlier test would break the exact
        // comparisons.
        LifecycleLog().clear();
    }

    // Writes the file first and then loads it, so the id doubles as the file name. References are
    // resolved during the load: a template or asset that this one names must already have its file
    // in place.
    const ObjectTemplate& Load(std::string_view id, std::string_view json) {
        dir.Write("templates/" + std::string(id) + ".json", json);
        return db.GetTemplate(id);
    }

    // Lists the direct children only, in their order in the hierarchy.
    static std::vector<std::string> ChildNames(const SceneObject& o) {
        std::vector<std::string> names;
        for (const Transform* t : o.GetTransform().Children())
            names.push_back(t->Object().Name());
        return names;
    }

    // The order of these members matters. db is built from dir, and scene holds pointers to layers
    // and methods; being declared last, scene is destroyed first, while they still exist.
    TempDataDir dir;
    TestLayers layers;
    MethodRegistry methods;
    AssetDatabase db;
    Scene scene;
};

// A root with two children; every reference points inside the tree.
constexpr const char* kLinked = R"({
    "name": "Enemy", "layer": "Enemy",
    "components": [
        {"type": "Probe", "label": "root", "target": "Visual", "peer": "Body/Gun:Probe", "targets": [".", "Body"]},
        {"type": "Mover", "probe": "Body/Gun", "self": ".:Mover"}
    ],
    "children": [
        {"name": "Visual", "components": [{"type": "Probe", "label": "visual", "target": "."}]},
        {"name": "Body", "children": [{"name": "Gun", "components": [{"type": "Probe", "label": "gun"}]}]}
    ]
})";

TEST_F(TemplateTest, InstantiateRemapsReferencesInsideTheTreeToTheCopies) {
    const ObjectTemplate& t = Load("enemy", kLinked);
    SceneObject* a = Instantiate(t, scene);
    // With two copies, a reference that leads into the other copy or back to the prototype is
    // caught, which a check by name alone would miss.
    SceneObject* b = Instantiate(t, scene);
    ASSERT_NE(a, nullptr);
    for (SceneObject* copy : {a, b}) {
        SceneObject* visual = copy->Find("Visual");
        SceneObject* gun = copy->Find("Body/Gun");
        ASSERT_TRUE(visual && gun);
        Probe* probe = copy->GetComponent<Probe>();
        EXPECT_EQ(probe->target.Get(), visual);
        // "Body/Gun:Probe" is a path to an object followed by the component type to take from it.
        EXPECT_EQ(probe->peer.Get(), gun->GetComponent<Probe>());
        ASSERT_EQ(probe->targets.size(), 2u);
        // "." stands for the root, and the list keeps the order of the file.
        EXPECT_EQ(probe->targets[0].Get(), copy);
        EXPECT_EQ(probe->targets[1].Get(), copy->Find("Body"));
        // The "." is written on Visual's own component, yet it leads to the root: paths start at
        // the root of the template, not at the object that carries the component.
        EXPECT_EQ(visual->GetComponent<Probe>()->target.Get(), copy);
        Mover* mover = copy->GetComponent<Mover>();
        // This path names no component type. The type of the field, a Probe reference, decides
        // which component is taken.
        EXPECT_EQ(mover->probe.Get(), gun->GetComponent<Probe>());
        EXPECT_EQ(mover->self.Get(), mover);
        EXPECT_EQ(&copy->GetScene(), &scene);
        // Layers are numbered from 0 in the order Default, Player, Enemy, so Enemy is 2.
        EXPECT_EQ(copy->Layer(), 2);
    }
    // The copies are independent of each other and of the prototype.
    EXPECT_NE(a->Find("Visual"), b->Find("Visual"));
    SceneObject* prototype = t.Root().Get();
    // Remapping must write to the copies only. If it changed the prototype, later copies would
    // start from wrong references.
    EXPECT_EQ(prototype->GetComponent<Probe>()->target.Get(), prototype->Find("Visual"));
    // The file does not say "active": false. Prototypes are kept switched off regardless, so their
    // components do not wake.
    EXPECT_FALSE(prototype->ActiveSelf());
}

TEST_F(TemplateTest, CloningALiveObjectKeepsReferencesThatLeaveTheTree) {
    SceneObject* outside = scene.CreateObject("Outside");
    SceneObject* source = scene.CreateObject("Source");
    SceneObject* child = scene.CreateObject("Child", source);
    Probe* childProbe = child->AddComponent<Probe>();
    Probe* probe = source->AddComponent<Probe>();
    probe->label = "source";
    probe->target = outside->Handle();
    probe->peer = HandleOf(childProbe);
    // One reference into the tree and one out of it in the same list, so that each entry has to be
    // decided separately.
    probe->targets = {child->Handle(), outside->Handle()};
    Probe* outsideProbe = outside->AddComponent<Probe>();
    childProbe->peer = HandleOf(outsideProbe);

    // There is no parent, so the position given is also the world position checked below.
    SceneObject* copy = CloneObject(*source, scene, nullptr, Vector3(5, 0, 0), Quaternion::Identity());
    Probe* copied = copy->GetComponent<Probe>();
    SceneObject* copiedChild = copy->Find("Child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_NE(copiedChild, child);
    EXPECT_EQ(copied->label, "source");
    EXPECT_EQ(copied->target.Get(), outside);                          // outside: kept
    EXPECT_EQ(copied->peer.Get(), copiedChild->GetComponent<Probe>()); // inside: remapped
    EXPECT_EQ(copied->targets[0].Get(), copiedChild);
    EXPECT_EQ(copied->targets[1].Get(), outside);
    // The rule also holds for components further down: the child's reference leaves the copied
    // tree and is kept as it was.
    EXPECT_EQ(copiedChild->GetComponent<Probe>()->peer.Get(), outsideProbe);
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(5, 0, 0));
    // The source is untouched.
    EXPECT_EQ(probe->peer.Get(), childProbe);
}

TEST_F(TemplateTest, CloningAnObjectUnderItselfCopiesOnlyWhatWasThere) {
    SceneObject* source = scene.CreateObject("Source");
    scene.CreateObject("A", source);
    // The copy is placed under the object being copied. The children to copy must be settled
    // before that; otherwise the new child would itself be copied, and again within its copy.
    // Source starts with A alone, so the copy holds A, and Source ends with A and the copy.
    SceneObject* copy = CloneObject(*source, scene, source);
    EXPECT_THAT(ChildNames(*source), ElementsAre("A", "Source"));
    EXPECT_THAT(ChildNames(*copy), ElementsAre("A"));
}

TEST_F(TemplateTest, ChildrenAndComponentsKeepTheirOrder) {
    // Names are deliberately out of alphabetical order, and a Mover stands between two Probes, so
    // sorting by name or grouping by type would show.
    const ObjectTemplate& t = Load("ordered", R"({
        "components": [{"type": "Probe", "label": "p1"}, {"type": "Mover"}, {"type": "Probe", "label": "p2"}],
        "children": [
            {"name": "C", "children": [{"name": "C2"}, {"name": "C1"}]},
            {"name": "A"},
            {"name": "B", "children": [{"name": "B1"}]}
        ]
    })");
    SceneObject* copy = Instantiate(t, scene);
    EXPECT_EQ(copy->Name(), "ordered"); // a root without a name takes the file's
    EXPECT_THAT(ChildNames(*copy), ElementsAre("C", "A", "B"));
    EXPECT_THAT(ChildNames(*copy->Find("C")), ElementsAre("C2", "C1"));
    EXPECT_THAT(ChildNames(*copy->Find("B")), ElementsAre("B1"));
    ASSERT_EQ(copy->ComponentCount(), 3u);
    EXPECT_EQ(static_cast<Probe*>(copy->GetComponentAt(0))->label, "p1");
    EXPECT_STREQ(copy->GetComponentAt(1)->TypeName(), "Mover");
    EXPECT_EQ(static_cast<Probe*>(copy->GetComponentAt(2))->label, "p2");
}

TEST_F(TemplateTest, StartActiveFalseWakesNothingUntilActivated) {
    const ObjectTemplate& t = Load("sleeper", R"({
        "components": [{"type": "Probe", "label": "root"}],
        "children": [
            {"name": "On", "components": [{"type": "Probe", "label": "on"}]},
            {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}
        ]
    })");
    EXPECT_TRUE(LifecycleLog().empty()); // prototypes never wake
    // The last argument is startActive. With false the whole tree is built and linked first, and
    // nothing is logged until SetActive.
    SceneObject* copy = Instantiate(t, scene, nullptr, Vector3(), Quaternion::Identity(), false);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(LifecycleLog().empty());
    copy->SetActive(true);
    // Parent first, in order; the child authored inactive stays asleep.
    EXPECT_THAT(LifecycleLog(), ElementsAre("root:Awake", "root:OnEnable", "on:Awake", "on:OnEnable"));
    EXPECT_FALSE(copy->Find("Off")->ActiveSelf());
    LifecycleLog().clear();
    Instantiate(t, scene); // startActive: awake at once
    // The same four entries as above, two each for root and "on". "Off" adds none.
    EXPECT_EQ(LifecycleLog().size(), 4u);
}

TEST_F(TemplateTest, DisabledComponentsStayDisabledInCopies) {
    const ObjectTemplate& t =
        Load("disabled", R"({"components": [{"type": "Probe", "label": "x", "enabled": false}]})");
    SceneObject* copy = Instantiate(t, scene);
    // Awake depends on the object being active, while OnEnable also needs the component to be
    // enabled. That is why the log holds only the first of the two.
    EXPECT_FALSE(copy->GetComponent<Probe>()->Enabled());
    EXPECT_THAT(LifecycleLog(), ElementsAre("x:Awake")); // woken, never enabled
}

TEST_F(TemplateTest, PositionAndRotationAreLocalToTheParentAndChildrenKeepTheirs) {
    const ObjectTemplate& t = Load("placed", R"({
        "position": [9, 9, 9], "rotation": [0, 45, 0], "scale": [2, 2, 2],
        "children": [{"name": "Arm", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [0.5, 1, 1]}]
    })");
    SceneObject* parent = scene.CreateObject("Parent");
    parent->GetTransform().SetLocalPosition(Vector3(10, 0, 0));
    // The arguments replace the position and rotation authored for the root. Scale has no
    // argument, so the authored 2 stays.
    SceneObject* copy = Instantiate(t, scene, parent, Vector3(1, 2, 3), Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
    // The parent stands at x = 10. Had the argument been taken as a world position, the local x
    // would be 1 - 10 = -9.
    EXPECT_EQ(copy->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(copy->GetTransform().LocalRotation(), Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(copy->GetTransform().LocalScale(), Vector3(2, 2, 2));
    const Transform& arm = copy->Find("Arm")->GetTransform();
    // The arm keeps its authored values because they are relative to the root, which carries the
    // arm along wherever it is placed.
    EXPECT_EQ(arm.LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(arm.LocalRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(arm.LocalScale(), Vector3(0.5f, 1, 1));
    // Without a position, the template's own.
    SceneObject* own = Instantiate(t, scene);
    EXPECT_EQ(own->GetTransform().LocalPosition(), Vector3(9, 9, 9));
    EXPECT_EQ(own->GetTransform().LocalRotation(), Quaternion::Euler(0, 45, 0));
}

TEST_F(TemplateTest, ComponentFieldsAssetsAndTemplatesResolve) {
    // The amount is 2^53 + 1, the first whole number a double cannot hold. Reading it through a
    // double would give 9007199254740992 and fail the check below.
    dir.Write("defs/runner.json", R"({"type": "SampleDef", "amount": 9007199254740993})");
    // The bullet comes first because loading the shooter resolves its "spawn" at once.
    Load("bullet", R"({"components": [{"type": "Mover", "speed": 30}]})");
    const ObjectTemplate& t = Load("shooter", R"({
        "components": [{"type": "Mover", "speed": 4.5, "direction": [1, 0, 0], "tint": "#ff000080", "drop": "PK_XP",
                        "def": "runner", "spawn": "bullet", "waves": [{"count": 3}, {}]}]
    })");
    Mover* prototype = t.Root()->GetComponent<Mover>();
    EXPECT_EQ(prototype->speed, 4.5f);
    EXPECT_EQ(prototype->direction, Vector3(1, 0, 0));
    // The fourth pair of digits is alpha: hex 80 is 128, so alpha is 128/255, about 0.5.
    EXPECT_EQ(prototype->tint, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(prototype->drop, PickupKind::PK_XP);
    EXPECT_EQ(prototype->def.Get(), &db.Get<SampleDef>("runner")); // one shared instance
    EXPECT_EQ(prototype->def->amount, 9007199254740993);
    EXPECT_EQ(prototype->spawn.Get(), &db.GetTemplate("bullet"));
    ASSERT_EQ(prototype->waves.size(), 2u);
    // The second wave is an empty object and takes the default count of 1.
    EXPECT_EQ(prototype->waves[1].count, 1);
    EXPECT_EQ(prototype->speed, 4.5f);

    Mover* copy = Instantiate(t, scene)->GetComponent<Mover>();
    EXPECT_EQ(copy->def.Get(), prototype->def.Get()); // assets are shared, never copied
    EXPECT_EQ(copy->spawn.Get(), prototype->spawn.Get());
    EXPECT_EQ(copy->waves.size(), 2u);
    // The reference on the copy can be passed straight to Instantiate, and gives an object with
    // the bullet's speed of 30, not the shooter's 4.5.
    EXPECT_EQ(Instantiate(*copy->spawn, scene)->GetComponent<Mover>()->speed, 30.0f);
}

TEST_F(TemplateTest, ATemplateMayReferToItself) {
    const ObjectTemplate& t = Load("splitter", R"({"components": [{"type": "Mover", "spawn": "splitter"}]})");
    // The reference has to end at the template whose load is still going on, without starting a
    // second load of the same file.
    EXPECT_EQ(t.Root()->GetComponent<Mover>()->spawn.Get(), &t);
}

TEST_F(TemplateTest, DataWiredListenersCallTheCopyNotThePrototype) {
    // The listener's target is a path like any other reference, so it has to be remapped when the
    // tree is copied.
    const ObjectTemplate& t = Load("wired", R"({
        "components": [{"type": "Mover", "onDie": {"listeners": [{"target": "Visual", "method": "Ping"}]}}],
        "children": [{"name": "Visual", "components": [{"type": "Probe"}]}]
    })");
    SceneObject* copy = Instantiate(t, scene);
    copy->GetComponent<Mover>()->onDie.Raise();
    EXPECT_EQ(copy->Find("Visual")->GetComponent<Probe>()->pings, 1);
    // A listener that was copied without remapping would count its ping here, on the prototype.
    EXPECT_EQ(t.Root()->Find("Visual")->GetComponent<Probe>()->pings, 0);
}

TEST_F(TemplateTest, DumpReadsBackAsTheSameTemplate) {
    // Written exactly as a dump writes it: fields at their defaults, null references and empty
    // lists are spelled out, and component references carry their type. Visual has no layer or
    // tag, and the dump must leave both out as well. The order of keys does not matter, since
    // nlohmann::json keeps objects sorted by key.
    constexpr const char* authored = R"({
        "name": "Enemy", "active": false, "layer": "Enemy", "tag": "Boss",
        "position": [1, 2, 3], "rotation": [0, 0, 0], "scale": [1, 1, 1],
        "components": [
            {"type": "Probe", "label": "root", "target": "Visual", "peer": "Visual:Probe", "targets": ["."]},
            {"type": "Mover", "enabled": false, "speed": 2.5, "direction": [0, 0, 1], "tint": "#ff0000",
             "drop": "PK_KEY", "def": null, "spawn": null, "probe": ".:Probe", "self": null,
             "onDie": {"listeners": []}, "waves": [{"count": 2, "delay": 0.5}]}
        ],
        "children": [
            {"name": "Visual", "active": true, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
             "components": [{"type": "Probe", "label": "", "target": null, "peer": null, "targets": []}],
             "children": []}
        ]
    })";
    const ObjectTemplate& t = Load("dumped", authored);
    nlohmann::json dump = DumpTemplate(t);
    // On failure the whole dump is printed, indented by two, since comparing two nested values by
    // eye is hard otherwise.
    EXPECT_EQ(dump, nlohmann::json::parse(authored)) << dump.dump(2);
    // And a live copy dumps the same tree, now switched on.
    nlohmann::json live = DumpObject(*Instantiate(t, scene));
    // The template is authored inactive, but Instantiate switches the copy on by default. That is
    // the one difference allowed between the two dumps.
    dump["active"] = true;
    EXPECT_EQ(live, dump);
}

TEST_F(TemplateTest, DumpNamesReferencesOutsideTheTreeByScenePath) {
    SceneObject* level = scene.CreateObject("Level");
    SceneObject* target = scene.CreateObject("Target", level);
    SceneObject* holder = scene.CreateObject("Holder");
    holder->AddComponent<Probe>()->target = target->Handle();
    // The second argument is the root that paths are written relative to. Target lies outside
    // Holder's tree, so its path begins with a slash and runs from the top of the scene.
    EXPECT_EQ(DumpComponent(*holder->GetComponent<Probe>(), *holder)["target"], "/Level/Target");
}

TEST_F(TemplateTest, AFailedLoadLeavesNothingBehind) {
    dir.Write("templates/bad.json", R"({"components": [{"type": "Nope"}]})");
    // The library holds the objects of the prototypes. Its count shows whether parts of a
    // half-built tree stay behind, which a lookup by id would not reveal.
    size_t before = db.Library().ObjectCount();
    dir.Write("templates/outer.json",
              R"({"children": [{"name": "A"}], "components": [{"type": "Mover", "spawn": "bad"}]})");
    // The error arises in "bad", while "outer" is being loaded. Both have to be undone, including
    // the child A.
    EXPECT_THROW(db.GetTemplate("outer"), AssetError);
    EXPECT_EQ(db.FindLoadedTemplate("outer"), nullptr);
    EXPECT_EQ(db.FindLoadedTemplate("bad"), nullptr);
    EXPECT_EQ(db.Library().ObjectCount(), before);
    // Mended, it loads.
    dir.Write("templates/bad.json", R"({"components": [{"type": "Probe"}]})");
    // Only bad.json was rewritten. That outer now loads from its unchanged file shows that its
    // failure was not kept.
    EXPECT_EQ(db.GetTemplate("outer").Root()->GetComponent<Mover>()->spawn.Get(), &db.GetTemplate("bad"));
}

// A chain of `levels` objects, each the only child of the one before.
std::string Chain(int levels) {
    std::string json;
    // One pass fewer than levels, since the leaf is the last level: Chain(3) gives L, L, Leaf. The
    // loop below closes the same number of lists and objects.
    for (int i = 1; i < levels; ++i)
        json += R"({"name": "L", "children": [)";
    json += R"({"name": "Leaf"})";
    for (int i = 1; i < levels; ++i)
        json += "]}";
    return json;
}

TEST_F(TemplateTest, TreesDeeperThanAnySceneNeedsAreRefusedByName) {
    // Exactly at the limit of 32, so this must load.
    const ObjectTemplate& deepest = Load("deepest", Chain(32));
    std::string leafPath;
    // The path starts below the root. Root, 30 objects named L and the leaf make 32.
    for (int i = 0; i < 30; ++i)
        leafPath += "L/";
    EXPECT_NE(deepest.Root()->Find(leafPath + "Leaf"), nullptr);
    dir.Write("templates/deeper.json", Chain(33));
    try {
        db.GetTemplate("deeper");
        FAIL() << "a chain of 33 objects loaded";
    } catch (const AssetError& e) {
        std::string expectedPath;
        // The root is object 1, so 31 steps of children[0] lead to object 32. The error is placed
        // on that object's children list, which would hold the 33rd. Only the first step has no
        // dot before it.
        for (int i = 0; i < 31; ++i)
            expectedPath += i == 0 ? "children[0]" : ".children[0]";
        EXPECT_EQ(e.FieldPath(), expectedPath + ".children");
        EXPECT_THAT(e.Detail(), HasSubstr("objects nested deeper than 32 levels"));
    }
    // Far deeper, and longer than the reader may take: refused all the same, and nothing stays.
    size_t before = db.Library().ObjectCount();
    dir.Write("templates/abyss.json", Chain(20000));
    // Each level nests an object and a list, so this text is 2 * 19999 + 1 = 39999 deep. The test
    // checks only that it is refused, not which limit is hit first.
    EXPECT_THROW(db.GetTemplate("abyss"), AssetError);
    EXPECT_EQ(db.FindLoadedTemplate("abyss"), nullptr);
    EXPECT_EQ(db.Library().ObjectCount(), before);
}

// One bad template and its expected error. There is no column for the file, because the error is
// expected in t.json itself, even where a row names a missing asset or template.
struct BadTemplate {
    const char* json;
    const char* field;
    const char* message;
};

// Adds the table row to the template fixture. Each row gets its own folder, database and scene.
class TemplateErrors : public TemplateTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(TemplateErrors, NameFileFieldAndExpectation) {
    const BadTemplate& c = GetParam();
    dir.Write("templates/t.json", c.json);
    try {
        db.GetTemplate("t");
        FAIL() << "no error for " << c.json;
    } catch (const AssetError& e) {
        EXPECT_EQ(e.File(), dir.File("templates/t.json"));
        EXPECT_EQ(e.FieldPath(), c.field);
        EXPECT_THAT(e.Detail(), HasSubstr(c.message));
    }
    EXPECT_EQ(db.FindLoadedTemplate("t"), nullptr);
    // Nothing else was loaded in this test, so the library must be entirely empty, also for rows
    // that fail on a child or a component after the root.
    EXPECT_EQ(db.Library().ObjectCount(), 0u);
}

// An object with `n` copies of `item` in its list `key`, kept alive for the table below.
const char* Crowded(const char* key, const char* item, int n) {
    // The table stores bare pointers that are read only when the tests run, so the texts must
    // outlive this call. Each string has its own allocation because the vector moves its elements
    // as it grows, and moving a short string would change the address of its characters.
    static std::vector<std::unique_ptr<std::string>> texts;
    std::string json = std::string("{\"") + key + "\": [";
    // A comma goes before each item but the first: key "children", item "{}" and n = 2 give
    // {"children": [{}, {}]}.
    for (int i = 0; i < n; ++i)
        json += (i ? ", " : "") + std::string(item);
    texts.push_back(std::make_unique<std::string>(json + "]}"));
    return texts.back()->c_str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TemplateErrors,
    ::testing::Values(
        BadTemplate{R"({"components": [{"type": "Shield"}]})", "components[0].type",
                    "unknown component type \"Shield\" (known: Mover, Probe)"},
        BadTemplate{R"({"components": [{"speed": 1}]})", "components[0].type",
                    "expected the component's type name"},
        BadTemplate{R"({"components": {"type": "Probe"}})", "components", "expected a list of components"},
        BadTemplate{R"({"children": [{"name": "A", "components": [{"type": "Mover", "speed": "fast"}]}]})",
                    "children[0].components[0].speed", "expected a number, got a string"},
        BadTemplate{
            R"({"components": [{"type": "Probe", "target": "Visual/Gun"}], "children": [{"name": "Visual"}]})",
            "components[0].target", "no object at path \"Visual/Gun\" in the template"},
        BadTemplate{R"({"components": [{"type": "Mover", "probe": "."}]})", "components[0].probe",
                    "object \".\" has no component Probe"},
        BadTemplate{R"({"components": [{"type": "Probe", "peer": ".:Mover"}, {"type": "Mover"}]})",
                    "components[0].peer", "has no component Mover that is a Probe"},
        BadTemplate{R"({"components": [{"type": "Probe", "target": ".:Probe"}]})", "components[0].target",
                    "an object reference is a path without a component type"},
        BadTemplate{R"({"components": [{"type": "Mover", "spawn": "missing"}]})", "components[0].spawn",
                    "no template with id \"missing\""},
        BadTemplate{R"({"components": [{"type": "Mover", "def": "missing"}]})", "components[0].def",
                    "no SampleDef with id \"missing\""},
        BadTemplate{R"({"layer": "Water"})", "layer",
                    "unknown layer \"Water\" (known: Default, Player, Enemy)"},
        BadTemplate{R"({"children": [{"position": [1, 2]}]})", "children[0].position", "expected [x, y, z]"},
        BadTemplate{R"({"components": [{"type": "Probe", "enabled": "no"}]})", "components[0].enabled",
                    "expected true or false"},
        BadTemplate{"{\n  \"name\": \"A\",\n  \"components\": [\n    {\"type\": \"Probe\",}\n  ]\n}", "",
                    "invalid JSON at line 4, column 22"},
        BadTemplate{R"([1, 2])", "", "expected an object, got an array"},
        BadTemplate{Crowded("components", R"({"type": "Probe"})", 5000), "components",
                    "5000 components, more than the 64 an object may have"},
        BadTemplate{Crowded("children", "{}", 2000), "children",
                    "2000 children, more than the 1024 an object may have"}));

TEST_F(TemplateTest, UnknownTemplateKeysWarnAndGoOn) {
    // The capture has to exist before Load, because the warnings are logged while the file is
    // being read.
    LogCapture log;
    const ObjectTemplate& t = Load("typo", R"({"nmae": "X", "children": [{"name": "A", "colour": 1}]})");
    EXPECT_NE(t.Root().Get(), nullptr);
    EXPECT_TRUE(log.Contains("nmae: unknown field", LogLevel::Warning));
    // The warning gives the path to the unknown key, so a typo in a nested child can be found. The
    // misspelt key on the root did not stop the reading of its children.
    EXPECT_TRUE(log.Contains("children[0].colour: unknown field", LogLevel::Warning));
}

} // namespace
} // namespace AssetsTest
