/*
 * Checks how a level number picks an ambiance and how the controller spreads that ambiance over
 * fog, sky, special materials, meshes and prefabs. The fixture builds small looks in memory and
 * hands them to a controller, which keeps its own copies of the special materials and recolours
 * them when a look is forced or an index is set. Follower components on other scene objects then
 * take their material, mesh or prefab from the controller. The tests edit the looks first and
 * apply them afterwards, since an edit shows only once the look is applied. The loader tests read
 * definitions from a temporary directory instead.
 */
#include "support/GameWorld.h"

#include "engine/assets/AssetError.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/AmbianceDef.h"

#include <gtest/gtest.h>

namespace {

using namespace Wavecity;

Engine::Color Rgb(float r, float g, float b) {
    return {r, g, b, 1};
}

// Fog and ground colours are spread over the sky so that a test can tell which one arrived where.
// The special colour carries an emission colour and a bump texture but an empty main texture,
// which makes the material keep the texture of its reference.
AmbianceDef Look(Engine::Color fog, Engine::Color ground) {
    AmbianceDef a;
    a.fogColor = fog;
    a.skyColor1 = fog;
    a.skyColor2 = ground;
    a.skyColor3 = fog;
    a.specialColors.push_back({"ground", ground, Engine::Color::Black(), Rgb(0.1f, 0, 0), "", "bump"});
    return a;
}

// The steps carry no ambiance: the tests that use them look at level arithmetic alone.
AmbianceProgression Steps(std::initializer_list<int32_t> counts, int32_t loop) {
    AmbianceProgression p;
    p.loopIndexStart = loop;
    for (int32_t c : counts)
        p.steps.push_back({c, {}});
    return p;
}

TEST(AmbianceProgression, StepOfALevelLoopsFromItsLoopStart) {
    // The first pass covers levels 0-1, 2-4 and 5. From level 6 the steps repeat from index 1,
    // four levels a round: 6-8 and 9, then 10 starts again. Level 8 is therefore step 1, third
    // level in it, with 3 steps passed. The last number keeps counting over the rounds, so level
    // 10 has 5.
    const AmbianceProgression p = Steps({2, 3, 1}, 1);
    struct Case {
        int32_t level;
        AmbianceStepIndex expected;
    } cases[] = {{0, {0, 0, 0}}, {1, {0, 1, 0}}, {2, {1, 0, 1}}, {4, {1, 2, 1}}, {5, {2, 0, 2}},
                 {6, {1, 0, 3}}, {8, {1, 2, 3}}, {9, {2, 0, 4}}, {10, {1, 0, 5}}};
    for (const Case& c : cases) {
        const AmbianceStepIndex got = AmbiancesDef::GetAmbianceStepIndexForLevel(c.level, p);
        EXPECT_EQ(got, c.expected) << "level " << c.level << ": got " << got.stepIndex << ","
                                   << got.levelInStep << "," << got.stepsPassed;
    }
    // After the last step comes the loop start, not step 0.
    EXPECT_EQ(p.NextAmbianceStepId(2), 1);
    EXPECT_EQ(p.NextAmbianceStepId(0), 1);
}

class AmbianceControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = Look(Rgb(0.2f, 0.3f, 0.4f), Rgb(0.5f, 0.5f, 0.1f));
        other = Look(Rgb(0.9f, 0.1f, 0.1f), Rgb(0.1f, 0.9f, 0.1f));
        fire = Look(Rgb(1, 0.3f, 0), Rgb(0.8f, 0.2f, 0));
        // Only base has a fire variant; other goes without, to test the fallback.
        base.fireAmbiance = Engine::AssetRef<AmbianceDef>(&fire);
        base.gooRenderingMat.name = "goo-base";
        // One level a step, so index 0 means base and index 1 means other.
        defs.ambianceProgressionSimple.steps = {{1, Engine::AssetRef<AmbianceDef>(&base)},
                                                {1, Engine::AssetRef<AmbianceDef>(&other)}};
        SpecialMatDef ground{"ground", {}};
        ground.materialRef.name = "floor";
        ground.materialRef.texture = "tiles";
        ground.materialRef.colors = {{"_ColorAdd", {}}, {"_EmissionColor", {}}};
        ground.materialRef.textures = {{"_BumpMap", ""}};
        // Copied once the reference is filled in, so it differs from the first one in name alone.
        SpecialMatDef groundAgain = ground;
        groundAgain.materialRef.name = "floor2";
        SpecialMatDef wall{"wall", {}};
        wall.materialRef.name = "wall";
        // Two references share the id "ground", and their order in this list decides which one is
        // used.
        defs.specialsMatRef = {ground, wall, groundAgain};
        defs.defaultMeshes = {{"tree", "cone"}};

        // Created inactive so that the definitions are in place before the controller wakes.
        // Activating it builds the special materials at once, without a tick.
        Engine::SceneObject* obj = scene.CreateObject("Ambiance", nullptr, false);
        controller = obj->AddComponent<AmbianceController>();
        controller->ambiancesDef = Engine::AssetRef<AmbiancesDef>(&defs);
        obj->SetActive(true);
    }

    // Declared before the scene and so destroyed after it: the controller refers to these objects
    // and must not outlive them.
    AmbianceDef base, other, fire;
    AmbiancesDef defs;
    Engine::Scene scene;
    AmbianceController* controller = nullptr;
};

TEST_F(AmbianceControllerTest, TheLaterReferenceOfAnIdWinsAndNothingIsAppliedAtSetUp) {
    ASSERT_NE(controller->GetSpecialMat("ground"), nullptr);
    // A copy is named after its reference and its id, joined by an underscore.
    EXPECT_EQ(controller->GetSpecialMat("ground")->name, "floor2_ground");
    EXPECT_EQ(controller->GetSpecialMat("wall")->name, "wall_wall");
    EXPECT_EQ(controller->GetSpecialMat("water"), nullptr);
    EXPECT_EQ(controller->CurrentAmbiance(), nullptr);
}

TEST_F(AmbianceControllerTest, ForcingNoneFallsBackToTheProgression) {
    controller->ForceAmbiance(&other);
    EXPECT_EQ(controller->CurrentAmbiance(), &other);
    controller->ForceAmbiance(nullptr);
    EXPECT_EQ(controller->CurrentAmbiance(), &base) << "index 0 is the first step";
    controller->SetAmbianceIndex(1, false, false);
    EXPECT_EQ(controller->CurrentAmbiance(), &other);
    int changes = 0;
    // Subscribed after the switch to index 1, so the count starts with the repeated call. The same
    // index counts as a change only when the last argument asks for a reload.
    controller->OnAmbianceChange.Subscribe(controller, [&] { ++changes; });
    controller->SetAmbianceIndex(1, false, false);
    EXPECT_EQ(changes, 0) << "same index, same look, no reload";
    controller->SetAmbianceIndex(1, false, true);
    EXPECT_EQ(changes, 1);
}

TEST_F(AmbianceControllerTest, ApplyingRecoloursFogSkyAndSpecialMaterials) {
    controller->ForceAmbiance(&base);
    const AmbianceMaterial& ground = *controller->GetSpecialMat("ground");
    EXPECT_EQ(ground.color, base.specialColors[0].color);
    EXPECT_EQ(ground.GetColor("_EmissionColor"), Rgb(0.1f, 0, 0));
    EXPECT_TRUE(ground.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(ground.HasColor("_TintColor")) << "only properties the material has are set";
    EXPECT_EQ(ground.texture, "tiles") << "no texture in the look: the reference's";
    // The reference lists its bump texture with an empty value, and the look fills it in.
    EXPECT_EQ(ground.textures[0].value, "bump");
    EXPECT_EQ(controller->FogColor(), base.fogColor);
    EXPECT_EQ(controller->SkyMat()->GetColor("_SkyColor2"), base.skyColor2);

    // The wall is not listed by the look: it keeps what it had.
    controller->GetSpecialMat("wall")->color = Rgb(0.3f, 0.3f, 0.3f);
    // This look lists only the ground, so the grey set by hand on the wall must survive the
    // change.
    controller->ForceAmbiance(&other);
    EXPECT_EQ(controller->GetSpecialMat("wall")->color, Rgb(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(controller->GetSpecialMat("ground")->color, other.specialColors[0].color);
}

TEST_F(AmbianceControllerTest, TheFireLookRecoloursButTheBaseStaysCurrent) {
    // The second argument asks for the fire look. The colours come from the variant, while
    // CurrentAmbiance goes on naming the look that owns it.
    controller->SetAmbianceIndex(0, true, true);
    EXPECT_EQ(controller->CurrentAmbiance(), &base);
    EXPECT_EQ(controller->FogColor(), fire.fogColor);
    EXPECT_EQ(controller->GetSpecialMat("ground")->color, fire.specialColors[0].color);
    // Without a variant the fire look is the ambiance itself.
    controller->ForceAmbiance(&other);
    // The forced look outranks the index: index 0 alone would give base and its fire fog, yet the
    // fog stays that of other.
    controller->SetAmbianceIndex(0, true, true);
    EXPECT_EQ(controller->FogColor(), other.fogColor);
}

TEST_F(AmbianceControllerTest, MissingSpecialMaterialsAreReportedAndSkipped) {
    Engine::LogCapture log;
    // Placed first, so the controller has to get past the unknown id to reach the ground, whose
    // entry moves to index 1.
    base.specialColors.insert(base.specialColors.begin(), {"lava", Rgb(1, 0, 0), {}, {}, "", ""});
    controller->ForceAmbiance(&base);
    EXPECT_TRUE(
        log.Contains("is trying to set undefined special material lava. Please check ambiance or define it "
                     "in AmbianceController ",
                     Engine::LogLevel::Error));
    EXPECT_EQ(controller->GetSpecialMat("ground")->color, base.specialColors[1].color);
}

TEST_F(AmbianceControllerTest, MeshesComeFromTheAmbianceThenTheDefaults) {
    // No ambiance is applied yet, so this comes from the default meshes.
    EXPECT_EQ(controller->GetSpecialMesh("tree"), "cone");
    base.specialMeshes = {{"tree", "box"}, {"rock", ""}};
    controller->ForceAmbiance(&base);
    EXPECT_EQ(controller->GetSpecialMesh("tree"), "box");
    EXPECT_EQ(controller->GetSpecialMesh("rock"), "") << "listed without a mesh: none, not the default";
    EXPECT_EQ(controller->GetSpecialMesh("bush"), "");
}

TEST_F(AmbianceControllerTest, FollowersApplyAtStartAndOnEveryChange) {
    Engine::LogCapture log;
    Engine::SceneObject* floorObj = scene.CreateObject("Floor");
    auto* floorLook = floorObj->AddComponent<Engine::MeshRenderer>();
    auto* floor = floorObj->AddComponent<AmbianceSpecialColor>();
    floor->id = "ground";
    Engine::SceneObject* oddObj = scene.CreateObject("Odd");
    oddObj->AddComponent<Engine::MeshRenderer>();
    auto* missing = oddObj->AddComponent<AmbianceSpecialColor>();
    missing->id = "nothing";
    // This object has no MeshRenderer. The last check covers it too: it must not report its
    // unknown id when the look changes.
    auto* lookless = scene.CreateObject("Lookless")->AddComponent<AmbianceSpecialColor>();
    lookless->id = "nothing-either";
    missing->reapplyOnAmbianceChange = false;
    // The first tick starts the followers. No ambiance has been applied, but the controller's
    // materials exist, so the floor gets its one already.
    scene.Tick(1.0f / 60);
    EXPECT_EQ(floor->AppliedMaterial(), "ground");
    EXPECT_EQ(floorLook->material, "floor2_ground") << "the controller's copy";
    EXPECT_TRUE(log.Contains("AmbianceSpecialColor failed to find special material id nothing",
                             Engine::LogLevel::Error));
    log.Clear();
    controller->ForceAmbiance(&other);
    EXPECT_FALSE(log.Contains("failed to find")) << "the one that does not follow changes stays quiet";
}

TEST_F(AmbianceControllerTest, ArrayStopsAtAMissingMaterialAndReportsABadSlot) {
    Engine::LogCapture log;
    Engine::SceneObject* obj = scene.CreateObject("Obj");
    auto* look = obj->AddComponent<Engine::MeshRenderer>();
    auto* array = obj->AddComponent<AmbianceSpecialColorArray>();
    // Keeps the component from applying by itself, so the messages and the look come from the
    // direct calls below.
    array->autoApply = false;
    // Pairs of renderer slot and material id. The renderer has slot 0 only: the wall goes there,
    // and slot 2 is reported without undoing it.
    array->ids = {{0, "wall"}, {2, "ground"}};
    array->Apply();
    EXPECT_EQ(look->material, "wall_wall");
    EXPECT_TRUE(
        log.Contains("AmbianceSpecialColorArray failed to set material at index 2, renderer max index is 0"));
    // The ground is found and comes before the missing id, yet it must not reach the renderer
    // either.
    array->ids = {{0, "ground"}, {0, "lava"}};
    array->Apply();
    EXPECT_EQ(look->material, "wall_wall") << "a missing material leaves the look as it was";
    EXPECT_TRUE(log.Contains("AmbianceSpecialColorArray failed to find special material id lava"));
}

TEST_F(AmbianceControllerTest, GooAndMeshFollowTheBaseAmbiance) {
    Engine::SceneObject* obj = scene.CreateObject("Goo");
    auto* look = obj->AddComponent<Engine::MeshRenderer>();
    obj->AddComponent<AmbianceSpecialGooMat>();
    auto* mesh = obj->AddComponent<AmbianceSpecialMesh>();
    mesh->id = "tree";
    // These edits come after SetUp but before the look is applied, so the controller picks them up
    // at SetAmbianceIndex.
    base.gooRenderingMat.name = "goo.base";
    fire.gooRenderingMat.name = "goo.fire";
    base.specialMeshes = {{"tree", "sphere"}};
    scene.Tick(1.0f / 60);
    EXPECT_EQ(look->mesh, "cone") << "no ambiance yet: the default mesh";
    controller->SetAmbianceIndex(0, true, true);
    EXPECT_EQ(look->material, "goo.base") << "the base ambiance's goo, even on fire";
    EXPECT_EQ(look->mesh, "sphere");
}

TEST_F(AmbianceControllerTest, PrefabSpawnerKeepsItsCopyUntilTheTemplateChanges) {
    GameTest::TempDir dir;
    dir.Write("templates/palm.json", R"({ "name": "Palm" })");
    dir.Write("templates/pylon.json", R"({ "name": "Pylon" })");
    Engine::AssetDatabase db(dir.Path());
    GameTest::RegisterGameTypes(db);
    // The two vectors bound the offset of the copy: z may fall between 0 and 10 here. The pylon
    // has equal bounds, which lets the test expect an exact position.
    base.specialPrefabs = {{"decor", db.TemplateOf("palm"), {0, 0, 0}, {0, 0, 10}}};
    other.specialPrefabs = {{"decor", db.TemplateOf("pylon"), {2, 0, 0}, {2, 0, 0}}};
    fire.specialPrefabs = {};
    Engine::SceneObject* obj = scene.CreateObject("Spot");
    auto* spawner = obj->AddComponent<AmbiancePrefabSpawner>();
    spawner->prefabId = "decor";
    EXPECT_EQ(obj->GetTransform().ChildCount(), 0u) << "no ambiance yet: nothing at creation";
    controller->ForceAmbiance(&base);
    // The copy is there as soon as ForceAmbiance returns; no tick is needed.
    ASSERT_NE(spawner->instance.Get(), nullptr);
    const Engine::Vector3 first = spawner->instance->GetTransform().LocalPosition();
    EXPECT_EQ(first.x, 0);
    EXPECT_GE(first.z, 0);
    EXPECT_LE(first.z, 10);
    Engine::SceneObject* copy = spawner->instance.Get();
    // Applying the same look again must not draw a new offset, or the decor would jump about.
    controller->ForceAmbiance(&base);
    EXPECT_EQ(spawner->instance.Get(), copy) << "same template: the copy and its offset stay";
    EXPECT_EQ(copy->GetTransform().LocalPosition(), first);
    controller->ForceAmbiance(&other);
    ASSERT_NE(spawner->instance.Get(), nullptr);
    EXPECT_EQ(spawner->instance->GetTransform().LocalPosition(), Engine::Vector3(2, 0, 0));
    // Lists no prefabs at all, so the id "decor" cannot be found in it.
    AmbianceDef bare;
    controller->ForceAmbiance(&bare);
    EXPECT_EQ(spawner->prefab.Get(), &db.GetTemplate("pylon")) << "an ambiance without the id keeps the copy";
}

TEST(AmbiancesDef, LoaderRejectsAProgressionThatCannotPlaceEveryLevel) {
    struct Case {
        const char* progression;
        const char* field;
    } cases[] = {
        {R"({ "loopIndexStart": 3, "steps": [ { "levelCount": 1 } ] })", "loopIndexStart"},
        {R"({ "loopIndexStart": 1, "steps": [ { "levelCount": 2 }, { "levelCount": 0 } ] })", "steps"}};
    for (const Case& c : cases) {
        GameTest::TempDir dir;
        dir.Write("defs/a.json", std::string(R"({ "type": "AmbiancesDef", "ambianceProgressionSimple": )") +
                                     c.progression + "}");
        Engine::AssetDatabase db(dir.Path());
        GameTest::RegisterGameTypes(db);
        try {
            db.Get<AmbiancesDef>("a");
            // Reached only if loading succeeds, which is the failure here.
            ADD_FAILURE() << c.progression;
        } catch (const Engine::AssetError& e) {
            // The message has to name both the file and the field, so that whoever edits the data
            // can find the mistake.
            EXPECT_NE(std::string(e.what()).find("defs/a.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST(AmbiancesDef, ListKeepsRepeatedAmbiances) {
    AmbianceDef a;
    AmbiancesDef defs;
    defs.ambianceProgressionSimple.steps = {{1, Engine::AssetRef<AmbianceDef>(&a)},
                                            {2, Engine::AssetRef<AmbianceDef>(&a)}};
    EXPECT_EQ(defs.GetAmbiancesList().size(), 2u);
    // The first step holds level 0 and the second levels 1 and 2. The result points into the
    // definition's own list, which is why addresses are compared.
    EXPECT_EQ(defs.GetAmbianceStepForLevel(2), &defs.ambianceProgressionSimple.steps[1]);
    AmbianceDef b;
    b.specialColors = {{"x", Rgb(1, 0, 0), {}, {}, "", ""}, {"x", Rgb(0, 1, 0), {}, {}, "", ""}};
    // Here the first entry of a repeated id wins, unlike the material references, where the later
    // one does. Ids also differ by case.
    EXPECT_EQ(b.GetSpecialColor("x")->color, Rgb(1, 0, 0));
    EXPECT_EQ(b.GetSpecialColor("X"), nullptr);
}

} // namespace
