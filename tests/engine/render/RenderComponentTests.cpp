// The render components in a ticking scene, drawn through the null renderer: batches and instances
// of mesh renderers, objects leaving and joining the frame, names resolved from templates and from
// the materials file, per-object material copies and their release, the main camera and the
// environment, particles, trails, animation events and the procedural motion.
#include "engine/assets/TempDataDir.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"
#include "support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Holds a scene, a render system attached to it and a null renderer whose queue and statistics can
// be read after a frame. Tests add objects, call Frame() and look at what reached the renderer.
class RenderScene : public ::testing::Test {
protected:
    // The materials go in before any object exists, so that the names used by the tests resolve at
    // once and do not fall back to the missing material.
    RenderScene() {
        Material a;
        a.name = "test.a";
        renderer.Materials().Add(a);
        Material b;
        b.name = "test.b";
        b.color = Color{1, 0, 0, 1};
        renderer.Materials().Add(b);
        render.Attach(scene);
    }

    // The position is in world space even when a parent is given. The object is already active
    // when the component is added, so the names go through the setters; tests that fill plain
    // fields create their objects inactive first.
    MeshRenderer* Mesh(const std::string& name, const char* mesh, const char* material, Vector3 at = {},
                       SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetMaterial(material);
        return r;
    }

    // Ticking comes before rendering so that destruction, animation and particle ages of this step
    // already show in the picture. The result refers to the renderer's own statistics, so a later
    // frame changes what an earlier reference shows.
    const RenderStats& Frame() {
        scene.Tick(kFrame);
        render.Render(540, 960);
        return renderer.Stats();
    }

    // The batch of a mesh and material in the last frame, or null.
    const RenderBatch* BatchOf(const char* mesh, MaterialId material) {
        // Compares ids, so a tinted or copied material must be passed as the id that is actually
        // drawn. Look the batch up again after each frame instead of keeping the pointer, because
        // the queue is filled anew.
        for (const RenderBatch* b : renderer.Queue().Batches())
            if (b->mesh == renderer.Meshes().Find(mesh) && b->material == material) return b;
        return nullptr;
    }

    // The order matters: the render system needs the renderer when it is built. Members are
    // destroyed in reverse, so the system goes first and can hand its material copies back while
    // the renderer still exists.
    NullRenderer renderer;
    Scene scene;
    RenderSystem render{renderer};
};

TEST_F(RenderScene, MeshRenderersBatchByMeshAndMaterial) {
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, const char*>> objects; // mesh, material
        int batches;
        // Few objects: the meshes of one material share a merged draw.
        int draws;
    };
    // In the last case the two spheres share a batch, which leaves box and sphere with test.a, and
    // capsule and box with test.b: 4 batches. Each material then merges its two into one draw,
    // which makes 2.
    const std::vector<Case> cases = {
        {"nothing", {}, 0, 0},
        {"one", {{"box", "test.a"}}, 1, 1},
        {"same mesh and material", {{"box", "test.a"}, {"box", "test.a"}, {"box", "test.a"}}, 1, 1},
        {"two materials", {{"box", "test.a"}, {"box", "test.b"}, {"box", "test.a"}}, 2, 2},
        {"three meshes, two materials",
         {{"box", "test.a"},
          {"sphere", "test.a"},
          {"capsule", "test.b"},
          {"sphere", "test.a"},
          {"box", "test.b"}},
         4,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh scene and system for each case keep the objects of earlier rows out of the
        // counts, while the renderer and its materials are shared.
        Scene local;
        RenderSystem system(renderer);
        system.Attach(local);
        for (size_t i = 0; i < c.objects.size(); ++i) {
            auto* r = local.CreateObject("o" + std::to_string(i))->AddComponent<MeshRenderer>();
            r->SetMesh(c.objects[i].first);
            r->SetMaterial(c.objects[i].second);
        }
        local.Tick(kFrame);
        system.Render(540, 960);
        EXPECT_EQ(renderer.Stats().batches, c.batches);
        EXPECT_EQ(renderer.Stats().instances, int(c.objects.size()));
        EXPECT_EQ(renderer.Stats().drawCalls, c.draws);
    }
}

// An object is kept when its body reaches into the view or when its ground shadow does. The shadow
// has to be tested too, or a high object would lose its shadow while the ground below is still on
// screen.
TEST_F(RenderScene, OnlyWhatTheCameraCanSeeIsHandedToTheRenderer) {
    // The default view: from (0, 14, -9) down at the origin, portrait.
    struct Case {
        const char* label;
        Vector3 at;
        float scale;
        bool castShadow;
        // Zero means that no radius is given. The rows above the view try both, and either way the
        // shadow on the ground keeps the object in the frame.
        float shadowRadius;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"in the middle of the view", {0, 0, 0}, 1, false, 0, true},
        {"far to the side", {30, 0, 0}, 1, false, 0, false},
        {"just past the side, too small to reach in", {12, 0, 0}, 1, false, 0, false},
        {"just past the side, big enough to reach in", {12, 0, 0}, 20, false, 0, true},
        {"behind the camera", {0, 14, -30}, 1, false, 0, false},
        {"past the far plane", {0, 0, 600}, 1, false, 0, false},
        {"above the view, its shadow in it", {0, 30, 0}, 1, true, 0, true},
        {"above the view, its given shadow in it", {0, 30, 0}, 1, true, 2, true},
        {"above the view without a shadow", {0, 30, 0}, 1, false, 0, false},
        {"beside the view, its shadow too", {30, 30, 0}, 1, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Scene local;
        RenderSystem system(renderer);
        system.Attach(local);
        SceneObject* o = local.CreateObject("o");
        o->GetTransform().SetPosition(c.at);
        o->GetTransform().SetLocalScale({c.scale, c.scale, c.scale});
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh("sphere");
        r->castShadow = c.castShadow;
        r->shadowRadius = c.shadowRadius;
        local.Tick(kFrame);
        system.Render(540, 960);
        // Shadow discs are not part of the instance count, so a drawn caster still counts as 1.
        // The cull counter must account for the object whenever it is not drawn.
        EXPECT_EQ(renderer.Stats().instances, c.drawn ? 1 : 0);
        EXPECT_EQ(system.CulledLastFrame(), c.drawn ? 0u : 1u);
    }
}

TEST_F(RenderScene, InstancesCarryTheObjectsWorldMatrixTintAndShadow) {
    SceneObject* parent = scene.CreateObject("Parent");
    parent->GetTransform().SetPosition({2, 0, 1});
    MeshRenderer* r = Mesh("Child", "sphere", "test.a", {}, parent);
    // The parent stands at (2, 0, 1) without rotation or scale, so the local (1, 2, 3) becomes (3,
    // 2, 4) in the world. With the parent back at the origin, x falls to 1.
    r->GetTransform().SetLocalPosition({1, 2, 3});
    r->color = Color{0.5f, 0.25f, 1, 1};
    r->castShadow = true;
    const RenderStats& stats = Frame();
    EXPECT_EQ(stats.instances, 1);
    EXPECT_EQ(stats.shadowCasters, 1);
    EXPECT_EQ(stats.batches, 2); // the sphere and the blob shadows
    const RenderBatch* b = BatchOf("sphere", r->DrawnMaterial());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->instances.size(), 1u);
    const InstanceData& d = b->instances[0];
    // Column-major: the translation is the last column.
    EXPECT_FLOAT_EQ(d.world[12], 3);
    EXPECT_FLOAT_EQ(d.world[13], 2);
    EXPECT_FLOAT_EQ(d.world[14], 4);
    EXPECT_FLOAT_EQ(d.tint[1], 0.25f);

    // Moving the parent moves what is drawn the next frame.
    parent->GetTransform().SetPosition({0, 0, 0});
    Frame();
    // The frame before this rebuilt the queue, so the batch is looked up again and not reused.
    b = BatchOf("sphere", r->DrawnMaterial());
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->instances[0].world[12], 1);
}

TEST_F(RenderScene, DisabledHiddenAndDestroyedObjectsLeaveTheFrame) {
    MeshRenderer* a = Mesh("A", "box", "test.a");
    MeshRenderer* b = Mesh("B", "box", "test.a");
    MeshRenderer* c = Mesh("C", "box", "test.a");
    EXPECT_EQ(render.MeshRendererCount(), 3u);
    EXPECT_EQ(Frame().instances, 3);

    // The count is read before the next frame: switching an object off takes its renderer out of
    // the system at once, without waiting for a tick.
    a->Object().SetActive(false);
    EXPECT_EQ(render.MeshRendererCount(), 2u);
    EXPECT_EQ(Frame().instances, 2);

    b->SetEnabled(false);
    EXPECT_EQ(Frame().instances, 1);

    // Hiding works differently from disabling. The renderer stays registered and is skipped when
    // the frame is drawn, which explains the count of 1 while nothing appears.
    c->SetVisible(false);
    EXPECT_EQ(Frame().instances, 0);
    EXPECT_EQ(render.MeshRendererCount(), 1u); // hidden, still registered

    a->Object().SetActive(true);
    b->SetEnabled(true);
    c->SetVisible(true);
    EXPECT_EQ(Frame().instances, 3);

    // Destruction takes effect at the end of the frame; the rest keep drawing.
    scene.Destroy(&b->Object());
    // Frame() ticks before it renders, so the destroyed object is already gone from this picture
    // and A and C remain.
    EXPECT_EQ(Frame().instances, 2);
    EXPECT_EQ(render.MeshRendererCount(), 2u);

    // A parent switched off takes its children's renderers out.
    SceneObject* group = scene.CreateObject("Group");
    Mesh("G1", "box", "test.b", {}, group);
    Mesh("G2", "box", "test.b", {}, group);
    EXPECT_EQ(Frame().instances, 4);
    // The children themselves are not switched off; they drop out because an ancestor is inactive.
    // A and C account for the 2 that remain.
    group->SetActive(false);
    EXPECT_EQ(Frame().instances, 2);
}

// Scene and render system hold on to each other, so whichever is destroyed first has to clear the
// other's link. Both orders are tried here.
TEST_F(RenderScene, AttachingTakesInWhatIsAlreadyEnabledAndEitherMayGoFirst) {
    // Built before any render system: drawn once one attaches.
    auto local = std::make_unique<Scene>();
    auto* r = local->CreateObject("A")->AddComponent<MeshRenderer>();
    // Written straight to the field while no system is there to resolve the name. Attaching and
    // rendering must turn it into the material checked below.
    r->material = "test.b";
    // The third argument creates the object inactive, so its renderer must not be counted when the
    // system attaches.
    local->CreateObject("Off", nullptr, false)->AddComponent<MeshRenderer>();
    {
        RenderSystem system(renderer);
        system.Attach(*local);
        EXPECT_EQ(system.MeshRendererCount(), 1u);
        // Rendered without a tick in between: attaching alone is enough to bring in what the scene
        // already holds.
        system.Render(540, 960);
        EXPECT_EQ(renderer.Stats().instances, 1);
        EXPECT_EQ(r->SharedMaterial(), renderer.Materials().Find("test.b"));
    } // the system goes first: the scene and its components carry on without it
    EXPECT_EQ(local->RenderHook(), nullptr);
    local->Tick(kFrame);
    // Switching off and on runs the renderer's leave and join steps with no system attached; they
    // must cope with that. The object ends up active and is picked up by the next system.
    r->Object().SetActive(false);
    r->Object().SetActive(true);

    auto system = std::make_unique<RenderSystem>(renderer);
    system->Attach(*local);
    EXPECT_EQ(system->MeshRendererCount(), 1u);
    local.reset(); // now the scene goes first
    EXPECT_EQ(system->AttachedScene(), nullptr);
    EXPECT_EQ(system->MeshRendererCount(), 0u);
    // A system whose scene is gone still renders a frame, an empty one.
    system->Render(540, 960);
    EXPECT_EQ(renderer.Stats().instances, 0);
}

TEST_F(RenderScene, UnknownNamesDrawAsBoxAndMagentaAndAreLoggedOnce) {
    // The capture must exist before the objects, because unknown names are reported from the
    // setters onward. Two objects share the bad names to show that repeats stay silent.
    LogCapture log;
    MeshRenderer* a = Mesh("A", "teapot", "no.such.material");
    MeshRenderer* b = Mesh("B", "teapot", "no.such.material");
    EXPECT_EQ(a->Mesh(), renderer.Meshes().Find("box"));
    EXPECT_EQ(a->SharedMaterial(), render.MissingMaterial());
    EXPECT_EQ(b->SharedMaterial(), render.MissingMaterial());
    const Material& missing = renderer.Materials().Get(render.MissingMaterial());
    EXPECT_EQ(missing.color, (Color{1, 0, 1, 1}));
    EXPECT_EQ(Frame().instances, 2);
    size_t materialLines = 0, meshLines = 0;
    for (const LogRecord& r : log.Records()) {
        // Each test adds 1 for a match and 0 otherwise, so the totals count log lines that mention
        // the name and ignore the rest of their wording.
        materialLines += r.message.find("no.such.material") != std::string::npos;
        meshLines += r.message.find("teapot") != std::string::npos;
    }
    EXPECT_EQ(materialLines, 1u);
    EXPECT_EQ(meshLines, 1u);

    // The material appears later (a set made after the objects woke): the next frame shows it.
    Material late;
    late.name = "no.such.material";
    MaterialId lateId = renderer.Materials().Add(late);
    // No setter is called again. The renderers must keep the name they failed to find and try it
    // anew, or they would stay magenta.
    Frame();
    EXPECT_EQ(a->SharedMaterial(), lateId);
    EXPECT_EQ(b->SharedMaterial(), lateId);
    EXPECT_NE(BatchOf("box", lateId), nullptr);
}

// Changing the colour or emission of one object gives it a copy of the shared material, and the
// live count shows when copies are made and returned. Such a copy costs a batch of its own, while
// tints and flashes travel with the instance and do not.
TEST_F(RenderScene, PerObjectCopiesAreOwnBatchesAndAreReleasedWithTheObject) {
    MeshRenderer* a = Mesh("A", "box", "test.a");
    MeshRenderer* b = Mesh("B", "box", "test.a");
    const MaterialId shared = renderer.Materials().Find("test.a");
    // Taken after both objects exist, so later differences come from copies alone.
    const size_t liveBefore = renderer.Materials().LiveCount();
    EXPECT_EQ(Frame().batches, 1);

    a->SetColor(Color{0, 1, 0, 1});
    ASSERT_TRUE(a->HasInstanceMaterial());
    const MaterialId copy = a->DrawnMaterial();
    EXPECT_NE(copy, shared);
    EXPECT_TRUE(renderer.Materials().IsCopy(copy));
    EXPECT_EQ(renderer.Materials().Get(copy).color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(renderer.Materials().Get(shared).color, Color::White()); // the shared one is untouched
    EXPECT_EQ(renderer.Materials().LiveCount(), liveBefore + 1);
    EXPECT_EQ(Frame().batches, 2);

    // A second edit reuses the same copy.
    a->SetEmission(Color{0.2f, 0, 0, 1});
    EXPECT_EQ(a->DrawnMaterial(), copy);
    EXPECT_EQ(renderer.Materials().LiveCount(), liveBefore + 1);

    // Released by hand: back in the shared batch.
    b->SetColor(Color{0, 0, 1, 1});
    b->ReleaseInstanceMaterial();
    EXPECT_EQ(b->DrawnMaterial(), shared);
    // The count is back to one extra copy, which belongs to A; the one made for B has been
    // returned.
    EXPECT_EQ(renderer.Materials().LiveCount(), liveBefore + 1);

    // Released with the object; the stale id no longer names a material.
    scene.Destroy(&a->Object());
    // Destroy() takes effect during the tick, so the copy is still alive before this line and
    // released after it.
    scene.Tick(kFrame);
    EXPECT_EQ(renderer.Materials().LiveCount(), liveBefore);
    EXPECT_FALSE(renderer.Materials().IsValid(copy));
    render.Render(540, 960);
    EXPECT_EQ(renderer.Stats().batches, 1);

    // Tints and flashes keep the shared batch.
    b->SetTint(Color{0.5f, 0.5f, 0.5f, 1});
    b->SetFlash(Color::White(), 0.7f);
    EXPECT_FALSE(b->HasInstanceMaterial());
    EXPECT_EQ(Frame().batches, 1);
    EXPECT_FLOAT_EQ(BatchOf("box", shared)->instances[0].flash[3], 0.7f);
}

TEST_F(RenderScene, ARenderSystemThatGoesFirstTakesItsCopiesBack) {
    const size_t liveBefore = renderer.Materials().LiveCount();
    auto local = std::make_unique<Scene>();
    auto system = std::make_unique<RenderSystem>(renderer);
    system->Attach(*local);
    auto* on = local->CreateObject("On")->AddComponent<MeshRenderer>();
    on->SetColor(Color{0, 1, 0, 1});
    SceneObject* off = local->CreateObject("Off");
    auto* parked = off->AddComponent<MeshRenderer>();
    parked->SetColor(Color{0, 0, 1, 1});
    off->SetActive(false); // a copy kept while switched off (a pooled object)
    // The switched-off object has left the list of renderers to draw but still owns a copy.
    // Holders are therefore tracked apart from drawn renderers, or its copy would be left behind
    // when the system goes.
    EXPECT_EQ(system->CopyHolderCount(), 2u);
    EXPECT_EQ(renderer.Materials().LiveCount(), liveBefore + 2);
    system.reset();
    EXPECT_EQ(renderer.Materials().LiveCount(), liveBefore);
    EXPECT_FALSE(on->HasInstanceMaterial());
    EXPECT_FALSE(parked->HasInstanceMaterial());
    // Both renderers have lost their copies by now, so their destruction must not try to release
    // them a second time.
    local.reset(); // the components go later without touching the system
}

TEST_F(RenderScene, SharedMaterialsSetByIdAndReleasedByTheirOwnerShowAsMissing) {
    MeshRenderer* a = Mesh("A", "box", "test.a");
    // A set of recoloured materials owned by game code, handed out as shared ones.
    MaterialId tinted = renderer.Materials().Copy(renderer.Materials().Find("test.b"));
    // Setting a material by id leaves it with the caller: the renderer does not own it and may
    // find it released at any frame.
    a->SetSharedMaterial(tinted);
    EXPECT_EQ(a->DrawnMaterial(), tinted);
    Frame();
    EXPECT_NE(BatchOf("box", tinted), nullptr);
    renderer.Materials().Release(tinted);
    // Submitting a released material makes the renderer throw, so the component has to notice the
    // dead id and draw the missing material instead.
    EXPECT_NO_THROW(Frame());
    EXPECT_NE(BatchOf("box", render.MissingMaterial()), nullptr);
}

TEST_F(RenderScene, EmissionGivesOneSharedGlowingVariant) {
    std::vector<MeshRenderer*> glowing;
    for (int i = 0; i < 3; ++i) {
        // Created inactive so that material and emission are both set before the component wakes
        // and resolves them.
        SceneObject* o = scene.CreateObject("G" + std::to_string(i), nullptr, false);
        auto* r = o->AddComponent<MeshRenderer>();
        r->material = "test.a";
        r->emission = Color{0, 1, 0, 1};
        o->SetActive(true);
        glowing.push_back(r);
    }
    Mesh("Plain", "box", "test.a");
    const RenderStats& stats = Frame();
    // Three glowing boxes share one variant and the plain box keeps test.a, so there are 2
    // batches. A variant made separately for each object would give 4.
    EXPECT_EQ(stats.batches, 2);
    MaterialId variant = glowing[0]->SharedMaterial();
    EXPECT_NE(variant, renderer.Materials().Find("test.a"));
    EXPECT_EQ(glowing[2]->SharedMaterial(), variant);
    EXPECT_EQ(renderer.Materials().Get(variant).emission, (Color{0, 1, 0, 1}));
    // The variant changes the emission alone; the base colour stays as in test.a.
    EXPECT_EQ(renderer.Materials().Get(variant).color, Color::White());
}

TEST_F(RenderScene, TemplateWithMeshRenderersInstantiatesAndDraws) {
    AssetsTest::TempDataDir dir;
    dir.Write("templates/props/lamp.json", R"({
      "name": "Lamp",
      "components": [ { "type": "MeshRenderer", "mesh": "cylinder", "material": "test.a", "castShadow": true } ],
      "children": [
        { "name": "Bulb", "position": [0, 2, 0],
          "components": [ { "type": "MeshRenderer", "mesh": "sphere", "material": "test.b",
                            "color": "#ffcc00", "emission": "#ffffff" } ] },
        { "name": "Off", "active": false,
          "components": [ { "type": "MeshRenderer", "mesh": "box" } ] }
      ]
    })");
    AssetDatabase assets(dir.Path());
    // The component types must be registered before the template is read, because the file names
    // them as text.
    RegisterRenderComponents(assets.ComponentTypes());
    const ObjectTemplate& lamp = assets.GetTemplate("props/lamp");
    // The prototypes in the database's storage scene never register anywhere.
    EXPECT_EQ(render.MeshRendererCount(), 0u);

    SceneObject* a = Instantiate(lamp, scene, nullptr, Vector3{3, 0, 0}, Quaternion::Identity());
    Instantiate(lamp, scene, nullptr, Vector3{-3, 0, 0}, Quaternion::Identity());
    // Each lamp brings two active renderers, the cylinder and the bulb. The box under "Off" is
    // inactive and joins neither the count nor the frame until it is switched on.
    EXPECT_EQ(render.MeshRendererCount(), 4u);
    const RenderStats& stats = Frame();
    EXPECT_EQ(stats.instances, 4);
    EXPECT_EQ(stats.shadowCasters, 2);
    EXPECT_EQ(stats.batches, 3); // cylinders, glowing spheres, shadows

    auto* bulb = a->Find("Bulb")->GetComponent<MeshRenderer>();
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(bulb->color, Color::FromHex("#ffcc00").value());
    // The template gives the bulb an emission, so it is drawn with the glowing variant of test.b
    // and not with test.b itself. SharedMaterial() returns that variant.
    const RenderBatch* spheres = BatchOf("sphere", bulb->SharedMaterial());
    ASSERT_NE(spheres, nullptr);
    EXPECT_FLOAT_EQ(spheres->instances[0].world[13], 2);

    // Switched on under the first lamp only, hence one more instance and not two.
    a->Find("Off")->SetActive(true);
    EXPECT_EQ(Frame().instances, 5);
}

TEST_F(RenderScene, MaterialsFileLoadsWhatItCanAndNamesTheFaults) {
    AssetsTest::TempDataDir dir;
    dir.Write("render/materials.json", R"({
      "hero.body": { "color": "#3fa7ff", "emission": "#102030", "params": { "_Rim": 0.5, "_RimColor": "#ffffff" } },
      "fx.smoke": { "color": "#ffffff80", "transparent": true, "unlit": true },
      "broken": { "color": "blue", "unlit": "yes" },
      "notAnObject": 3
    })");
    LogCapture log;
    // Three entries load: "broken" counts although both of its fields are bad, and the entry that
    // is a plain number does not.
    EXPECT_EQ(LoadMaterialFile(renderer.Materials(), dir.Path() / "render/materials.json"), 3);
    const Material& hero = renderer.Materials().Get(renderer.Materials().Find("hero.body"));
    EXPECT_EQ(hero.color, Color::FromHex("#3fa7ff").value());
    EXPECT_EQ(hero.emission, Color::FromHex("#102030").value());
    EXPECT_FLOAT_EQ(hero.GetFloat("_Rim"), 0.5f);
    // The fallback is black while the file says white, so a parameter that was not loaded would
    // show up here.
    EXPECT_EQ(hero.GetColor("_RimColor", Color::Black()), Color::White());
    const Material& smoke = renderer.Materials().Get(renderer.Materials().Find("fx.smoke"));
    EXPECT_TRUE(smoke.transparent);
    EXPECT_TRUE(smoke.unlit);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502, which is why a tolerance
    // is used.
    EXPECT_NEAR(smoke.color.a, 0.5f, 0.01f);
    // A bad field keeps its default; the entry still loads.
    EXPECT_TRUE(renderer.Materials().Find("broken").IsValid());
    EXPECT_TRUE(log.Contains("broken.color"));
    EXPECT_TRUE(log.Contains("broken.unlit"));
    EXPECT_TRUE(log.Contains("notAnObject"));

    dir.Write("render/bad.json", "{ not json");
    // Text that does not parse and a file that does not exist both give 0 instead of an exception.
    EXPECT_EQ(LoadMaterialFile(renderer.Materials(), dir.Path() / "render/bad.json"), 0);
    EXPECT_EQ(LoadMaterialFile(renderer.Materials(), dir.Path() / "render/absent.json"), 0);
    EXPECT_TRUE(log.Contains("cannot read"));
}

// Runs on the game's real data, so an edit to that file can fail this test. A missing file also
// returns 0, which the check on the count catches.
TEST_F(RenderScene, TheGamesMaterialsFileLoadsCleanly) {
    LogCapture log;
    int count = LoadMaterialFile(renderer.Materials(), TestSupport::DataDir() / "render/materials.json");
    EXPECT_GT(count, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// The frame's view and surroundings are chosen again at each render. A camera marked main wins
// over others, a lone unmarked camera is used as it is, and among active environments the one
// added last applies.
TEST_F(RenderScene, TheMainCameraAndTheLastEnvironmentDrawTheFrame) {
    auto camera = [&](const char* name, bool main, Vector3 at) {
        SceneObject* o = scene.CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto* c = o->AddComponent<CameraComponent>();
        // Set after the component was added to an active object, so the choice of camera has to
        // read the flag at render time and not when the component joins.
        c->main = main;
        return c;
    };
    // Without a camera: the default top-down view, sized to the frame.
    Frame();
    EXPECT_EQ(render.FrameCamera().pixelWidth, 540);
    EXPECT_GT(render.FrameCamera().position.y, 0);

    CameraComponent* side = camera("Side", false, {5, 1, 0});
    Frame();
    EXPECT_EQ(render.FrameCamera().position, (Vector3{5, 1, 0}));
    CameraComponent* main = camera("Main", true, {0, 20, -10});
    main->fov = 42;
    Frame();
    EXPECT_EQ(render.FrameCamera().position, (Vector3{0, 20, -10}));
    EXPECT_FLOAT_EQ(render.FrameCamera().fieldOfView, 42);
    main->Object().GetTransform().SetPosition({1, 20, -10}); // follows its transform
    Frame();
    EXPECT_EQ(render.FrameCamera().position, (Vector3{1, 20, -10}));
    EXPECT_EQ(main->GetCamera().pixelHeight, 960);
    // With the main camera disabled the choice falls back to the unmarked one, not to the default
    // view.
    main->SetEnabled(false);
    Frame();
    EXPECT_EQ(render.MainCamera(), side);

    auto* day = scene.CreateObject("Day")->AddComponent<SceneEnvironment>();
    day->skyColor = Color{0, 0, 1, 1};
    auto* night = scene.CreateObject("Night")->AddComponent<SceneEnvironment>();
    night->skyColor = Color{0, 0, 0.1f, 1};
    night->fogEnd = 40;
    Frame();
    EXPECT_EQ(renderer.FrameEnvironment().skyColor, (Color{0, 0, 0.1f, 1}));
    EXPECT_FLOAT_EQ(renderer.FrameEnvironment().fogEnd, 40);
    // Fields written straight to the component must reach the next frame, so its values cannot be
    // cached when it is enabled.
    night->fogEnd = 55; // changed at run time
    Frame();
    EXPECT_FLOAT_EQ(renderer.FrameEnvironment().fogEnd, 55);
    night->Object().SetActive(false);
    Frame();
    EXPECT_EQ(renderer.FrameEnvironment().skyColor, (Color{0, 0, 1, 1}));

    // The floor is one plane, tinted.
    day->drawFloor = true;
    day->floorColor = Color{0.2f, 0.6f, 0.2f, 1};
    const RenderStats& stats = Frame();
    // The scene has no mesh renderers, so the single instance is the floor. Its colour arrives as
    // the instance's tint and leaves the floor material unchanged.
    EXPECT_EQ(stats.instances, 1);
    const RenderBatch* floor = BatchOf("plane", renderer.Materials().Find("environment.floor"));
    ASSERT_NE(floor, nullptr);
    EXPECT_FLOAT_EQ(floor->instances[0].tint[1], 0.6f);
}

// Stands in for a game system that adds to the frame. It counts its calls, changes the environment
// while the frame is prepared and submits one object while the frame is open.
struct CountingContributor : IRenderContributor {
    MeshId mesh;
    MaterialId material;
    int prepared = 0;
    void PrepareFrame(Camera&, RenderEnvironment& e) override {
        ++prepared;
        // The value must show up in the renderer's environment, which proves that preparation runs
        // before the environment is handed over.
        e.fogStart = 7;
    }
    void SubmitFrame(IRenderer& r, const Camera&) override {
        r.Submit(mesh, material, Matrix4x4::Identity());
    }
};

TEST_F(RenderScene, ContributorsAndOverlaysJoinTheFrame) {
    CountingContributor extra;
    // Both ids must be set before the first frame, since submitting an empty mesh id throws.
    extra.mesh = renderer.Meshes().Find("cone");
    extra.material = renderer.Materials().Find("test.b");
    render.AddContributor(&extra);
    // Added twice on purpose: the contributor must still be called once per frame, and a single
    // removal must take it out completely.
    render.AddContributor(&extra);
    DrawList2D overlay;
    overlay.AddRect({0, 0}, {10, 10}, Color::White());
    render.AddOverlay(&overlay);
    Mesh("A", "box", "test.a");
    const RenderStats& stats = Frame();
    EXPECT_EQ(extra.prepared, 1);
    EXPECT_EQ(stats.instances, 2);
    EXPECT_EQ(stats.overlayQuads, 1);
    EXPECT_FLOAT_EQ(renderer.FrameEnvironment().fogStart, 7);
    // The system holds plain pointers to these two locals, which end before the fixture does, so
    // they are removed here.
    render.RemoveContributor(&extra);
    render.RemoveOverlay(&overlay);
    EXPECT_EQ(Frame().instances, 1);
    EXPECT_EQ(renderer.Stats().overlayQuads, 0);
}

TEST_F(RenderScene, ParticleEmittersBurstFollowTheirObjectAndStartCleanWhenReused) {
    SceneObject* fx = scene.CreateObject("Sparks", nullptr, false);
    fx->GetTransform().SetPosition({4, 1, 0});
    auto* e = fx->AddComponent<ParticleEmitter>();
    // Twelve particles with no spread, speed or gravity stay exactly where they were emitted,
    // which allows an exact comparison with the object's position. The object is inactive until
    // the fields are set, so its first play uses them.
    e->burst = 12;
    e->lifetime = {0.5f, 0.5f};
    e->shapeRadius = 0;
    e->speed = {0, 0};
    e->gravity = {};
    fx->SetActive(true);
    EXPECT_TRUE(e->IsPlaying());
    EXPECT_EQ(Frame().particles, 12);
    EXPECT_EQ(e->System().Particles()[0].position, (Vector3{4, 1, 0}));
    EXPECT_EQ(renderer.Stats().drawCalls, 1);

    e->Burst(3);
    // The 12 from the start are still within their half second, so the extra 3 add up to 15.
    EXPECT_EQ(Frame().particles, 15);
    fx->SetActive(false);
    EXPECT_EQ(render.ParticleEmitterCount(), 0u);
    EXPECT_EQ(Frame().particles, 0);
    fx->SetActive(true); // a pooled effect played again: only its own burst
    EXPECT_EQ(Frame().particles, 12);
    // 70 frames are about 1.17 s, beyond both the one-second cycle and the 0.5 s lives. An emitter
    // left with nothing must not cost a draw.
    for (int i = 0; i < 70; ++i) // past its one-second cycle and the particles' lives
        Frame();
    EXPECT_EQ(renderer.Stats().particles, 0);
    EXPECT_FALSE(e->IsAlive());
    EXPECT_EQ(renderer.Stats().drawCalls, 0);
}

TEST_F(RenderScene, AOneShotEmitterCanDestroyItsObjectWhenDone) {
    SceneObject* fx = scene.CreateObject("Puff", nullptr, false);
    auto* e = fx->AddComponent<ParticleEmitter>();
    e->burst = 5;
    e->lifetime = {0.1f, 0.1f};
    e->duration = 0.05f;
    e->destroyWhenDone = true;
    fx->SetActive(true);
    // The handle turns false once the object is destroyed. The plain pointers fx and e must not be
    // used after the loop for that reason.
    ObjectHandle handle(fx);
    // The particles live 0.1 s, about 6 frames, so 20 frames leave ample room while still ending
    // the loop if the object stays.
    for (int i = 0; i < 20 && handle; ++i)
        Frame();
    EXPECT_FALSE(handle);
}

TEST_F(RenderScene, TrailsFollowTheirObjectAndClearWhenReenabled) {
    SceneObject* shot = scene.CreateObject("Shot");
    auto* t = shot->AddComponent<TrailRenderer>();
    t->time = 1;
    t->minVertexDistance = 0.05f;
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.5 are well over the minimum distance of 0.05, so each frame can lay a point.
        // Ten frames take 0.17 s, so none of them reaches its one-second age.
        shot->GetTransform().SetPosition({float(i) * 0.5f, 0, 0});
        Frame();
    }
    EXPECT_GT(renderer.Stats().trailSegments, 5);
    EXPECT_EQ(renderer.Stats().drawCalls, 1);
    shot->SetActive(false);
    EXPECT_EQ(Frame().trailSegments, 0);
    // Moved while inactive, the way a pooled shot is reused. Points kept from before would lie
    // near x = 0 to 4.5 and fail the check against 99.
    shot->GetTransform().SetPosition({100, 0, 0});
    shot->SetActive(true);
    Frame();
    // Taken again far away: no streak from the old place.
    const Trail& trail = t->GetTrail();
    for (int i = 0; i < trail.PointCount(); ++i)
        EXPECT_GE(trail.Point(i).position.x, 99);
    t->SetEmitting(false);
    // 80 frames are 1.33 s, longer than the trail time of 1 s, so the remaining points age out
    // once no new ones are laid.
    for (int i = 0; i < 80; ++i)
        Frame();
    EXPECT_EQ(renderer.Stats().trailSegments, 0);
}

// A game component that animation events reach by name.
class Striker : public Component {
    WAVECITY_COMPONENT(Striker)
public:
    int hits = 0;
    void OnAttackHit() { ++hits; }
};

TEST_F(RenderScene, AnimationEventsCallMethodsByNameUpTheParents) {
    MethodRegistry methods;
    methods.Register<Striker>("OnAttackHit", &Striker::OnAttackHit);
    scene.SetMethodRegistry(&methods);
    // The method sits on the parent while the animator is on the child, so the event has to climb
    // from Visual to Enemy to find it.
    SceneObject* enemy = scene.CreateObject("Enemy", nullptr, false);
    auto* striker = enemy->AddComponent<Striker>();
    SceneObject* visual = scene.CreateObject("Visual", enemy);
    auto* anim = visual->AddComponent<AnimatorComponent>();
    anim->parameters = {{"Speed", AnimatorParamType::Float, 0}, {"Attack", AnimatorParamType::Trigger, 0}};
    // "Unheard" has no method registered. It must pass without an error and still reach the
    // subscriber, which hears both names in time order.
    anim->events = {{"Attack", 0.2f, "OnAttackHit"}, {"Attack", 0.4f, "Unheard"}};
    std::vector<std::string> heard;
    Subscription s = anim->onEvent.Subscribe([&](const std::string& name) { heard.push_back(name); });
    enemy->SetActive(true);

    anim->SetFloat("Speed", 3);
    anim->SetFloat("Undeclared", 3); // ignored
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 3);
    EXPECT_FALSE(anim->HasParameter("Undeclared"));
    anim->SetTrigger("Attack");
    // Consuming a trigger also clears it, so the same trigger cannot start two actions.
    EXPECT_TRUE(anim->ConsumeTrigger("Attack"));
    EXPECT_FALSE(anim->ConsumeTrigger("Attack"));

    anim->Play("Attack");
    for (int i = 0; i < 10; ++i) // 0.167 s: before the hit
        scene.Tick(kFrame);
    EXPECT_EQ(striker->hits, 0);
    // Together with the ten ticks before, this makes 0.5 s, past both events at 0.2 s and 0.4 s. A
    // hit count of 1 shows that an event fires once as its time is crossed.
    for (int i = 0; i < 20; ++i)
        scene.Tick(kFrame);
    EXPECT_EQ(striker->hits, 1);
    EXPECT_THAT(heard, ::testing::ElementsAre("OnAttackHit", "Unheard"));
}

TEST_F(RenderScene, AnimatorFieldsComeFromTemplates) {
    AssetsTest::TempDataDir dir;
    dir.Write("templates/anim.json", R"({
      "name": "Model",
      "components": [ { "type": "AnimatorComponent", "playOnAwake": "Idle",
        "parameters": [ { "name": "Run", "type": "Bool", "value": 1 }, { "name": "Jump", "type": "Trigger" } ],
        "events": [ { "motion": "Idle", "time": 0.01, "name": "Step" } ] } ]
    })");
    AssetDatabase assets(dir.Path());
    RegisterRenderComponents(assets.ComponentTypes());
    SceneObject* o = Instantiate(assets.GetTemplate("anim"), scene);
    auto* anim = o->GetComponent<AnimatorComponent>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->GetBool("Run"));
    EXPECT_TRUE(anim->HasParameter("Jump"));
    EXPECT_EQ(anim->CurrentMotion(), "Idle");
    int steps = 0;
    Subscription s = anim->onEvent.Subscribe([&](const std::string&) { ++steps; });
    // One tick is about 0.0167 s, just past the event at 0.01 s. The motion was started by
    // playOnAwake, and the subscriber joined after that but before time moved.
    scene.Tick(kFrame);
    EXPECT_EQ(steps, 1);
}

TEST_F(RenderScene, ProceduralMotionScalesUpBobsWithSpeedAndFlashesOnHit) {
    SceneObject* body = scene.CreateObject("Body", nullptr, false);
    SceneObject* visual = scene.CreateObject("Visual", body);
    visual->GetTransform().SetLocalPosition({0, 1, 0});
    visual->GetTransform().SetLocalScale({2, 2, 2});
    auto* motion = visual->AddComponent<ProceduralMotion>();
    motion->fullSpeed = 6;
    motion->spawnDuration = 0.3f;
    // Added after the motion, yet both exist before the body is switched on, so the motion can
    // find the renderer it flashes.
    auto* mesh = visual->AddComponent<MeshRenderer>();
    body->SetActive(true);
    // The scale drops to zero on activation, before any tick, so the full-sized visual is not seen
    // for a frame.
    EXPECT_EQ(visual->GetTransform().LocalScale(), (Vector3{0, 0, 0}));

    // Standing: grows to the authored scale, the rest pose kept.
    float previous = 0;
    bool grew = true;
    for (int i = 0; i < 30; ++i) {
        scene.Tick(kFrame);
        float s = visual->GetTransform().LocalScale().x;
        // Only the first 8 ticks, 0.13 s of the 0.3 s growth, must rise strictly. How the scale
        // settles afterwards is left open, and 30 ticks are enough to reach the authored 2
        // exactly.
        if (i < 8) grew = grew && s > previous;
        previous = s;
    }
    EXPECT_TRUE(grew);
    EXPECT_FLOAT_EQ(visual->GetTransform().LocalScale().x, 2);
    EXPECT_EQ(visual->GetTransform().LocalPosition(), (Vector3{0, 1, 0}));
    EXPECT_FLOAT_EQ(motion->WalkAmount(), 0);
    // Once grown, the scale is the game's again (a health-sized enemy).
    visual->GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
    scene.Tick(kFrame);
    EXPECT_FLOAT_EQ(visual->GetTransform().LocalScale().x, 1.5f);

    // Walking at half speed: half the bob, the visual leaves its rest height.
    float highest = 1;
    for (int i = 0; i < 60; ++i) {
        // The parent moves, not the visual, so speed has to be measured from movement in the
        // world. Each step covers 3 * kFrame, which is 3 units per second, and 3 / 6 gives a walk
        // amount of 0.5.
        body->GetTransform().Translate({0, 0, 3 * kFrame});
        scene.Tick(kFrame);
        highest = std::max(highest, visual->GetTransform().LocalPosition().y);
    }
    EXPECT_NEAR(motion->Speed(), 3, 0.01);
    EXPECT_NEAR(motion->WalkAmount(), 0.5f, 0.01);
    EXPECT_GT(highest, 1.01f);

    // A hit flashes the renderer, fading out.
    motion->Hit();
    scene.Tick(kFrame);
    EXPECT_GT(mesh->FlashAmount(), 0.5f);
    // 20 ticks are a third of a second, by which time the flash must have faded to exactly 0.
    for (int i = 0; i < 20; ++i)
        scene.Tick(kFrame);
    EXPECT_FLOAT_EQ(mesh->FlashAmount(), 0);

    // Paused time keeps the pose.
    scene.GetTime().SetTimeScale(0);
    Vector3 pose = visual->GetTransform().LocalPosition();
    // The body jumps a whole unit while time stands still. With no time passing there is no speed
    // to work out, and the pose must not react.
    body->GetTransform().Translate({0, 0, 1});
    scene.Tick(kFrame);
    EXPECT_EQ(visual->GetTransform().LocalPosition(), pose);
}

TEST_F(RenderScene, RegisteredMethodsDriveRenderComponentsFromData) {
    MethodRegistry methods;
    RegisterRenderMethods(methods);
    EXPECT_NE(methods.Find(ParticleEmitter{}, "Burst"), nullptr);
    EXPECT_NE(methods.Find(ProceduralMotion{}, "Hit"), nullptr);
    EXPECT_NE(methods.Find(AnimatorComponent{}, "Trigger"), nullptr);
    EXPECT_NE(methods.Find(MeshRenderer{}, "SetVisible"), nullptr);
    // The name exists for ParticleEmitter but not here: lookup goes by component type as well as
    // by name, so a method of one type is not found on another.
    EXPECT_EQ(methods.Find(MeshRenderer{}, "Burst"), nullptr);
}

} // namespace
} // namespace Engine
