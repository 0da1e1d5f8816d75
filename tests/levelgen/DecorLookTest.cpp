// The decor that changes how things look, in a ticking scene drawn through the null renderer: the
// texture slideshow (its catch-up after a late start, shared or per-object materials, authoring
// faults), the goo toggle (keyword, camera replacement, which render shows; also by name), the
// particles that take the ambiance's colour, and the game's own decor data.
#include "levelgen/LevelgenTypes.h"
#include "support/GameWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/MethodRegistry.h"
#include "gamecore/CoreDef.h"
#include "gamecore/CoreDefProvider.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/AmbianceDef.h"
#include "levelgen/DecorBehaviours.h"
#include "levelgen/LevelgenTypes.h"
#include "run/pickups/PickupsController.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "toolkit/pooling/PoolsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Wavecity;

// A quarter second is exact in binary, so summed frames land exactly on whole seconds. The
// switching frames expected below rely on that: frame 4 is 1.0 s, not just under it.
constexpr float kFrame = 0.25f;

// Base fixture for the look tests: a scene drawn through a null renderer, with three textures and
// one shared material, "sign". Nothing moves until a test calls Frame(), so a test can still
// change fields after creating an object.
class DecorLook : public ::testing::Test {
protected:
    DecorLook() {
        render.Attach(scene);
        // The order matters: textures[i] is the id of the texture named "t" plus i, so a
        // switcher's currentIdx can index this vector directly.
        for (const char* name : {"t0", "t1", "t2"})
            textures.push_back(renderer.Textures().Add(name, 1, 1, {Engine::Color::White()}));
        Engine::Material sign;
        sign.name = "sign";
        sign.mainTexture = textures[0];
        signId = renderer.Materials().Add(sign);
    }

    // Builds a sign whose renderer uses the "sign" material. The object stays inactive until the
    // delay, list and material name are filled in, so activation finds them set. An empty material
    // name makes the switcher work on its own renderer's copy instead of the shared material.
    TextureSwitcher* Switcher(const std::string& name, std::string material, float delay,
                              std::vector<std::string> names = {"t0", "t1", "t2"}) {
        Engine::SceneObject* obj = scene.CreateObject(name, nullptr, false);
        obj->AddComponent<Engine::MeshRenderer>()->material = "sign";
        auto* s = obj->AddComponent<TextureSwitcher>();
        s->material = std::move(material);
        s->switchDelay = delay;
        s->textures = std::move(names);
        obj->SetActive(true);
        return s;
    }

    // Looks the material up by id on each call, so it shows what the last frame left there rather
    // than an older copy.
    Engine::TextureId SharedTexture() { return renderer.Materials().Get(signId).mainTexture; }

    // Ticks before rendering, so the batches a test reads afterwards already contain this frame's
    // switches and toggles.
    void Frame() {
        scene.Tick(kFrame);
        render.Render(100, 100);
    }

    // Declaration order counts: the render system is built from the renderer and attached to the
    // scene, so it comes after both and is destroyed before them.
    Engine::NullRenderer renderer;
    Engine::Scene scene;
    Engine::RenderSystem render{renderer};
    std::vector<Engine::TextureId> textures;
    Engine::MaterialId signId;
};

// Pins the slideshow's schedule. The next step is due at -1 s at first; each step moves it on by
// one delay, and a frame takes at most one step. With a 1 s delay, frame 1 (0.25 s) moves it to 0,
// frame 2 (0.5 s) to 1, and the following steps fall on frames 4 and 8.
TEST_F(DecorLook, TextureSwitcherStepsOncePerFrameUntilCaughtUpThenOncePerDelay) {
    struct Case {
        const char* what;
        int framesBefore; // of 0.25 s, before the switcher exists
        float delay;
        std::vector<int> switchingFrames; // counted from its first frame
        int frames;
    } cases[] = {
        // -1, then 0 lag behind: two quick steps, then one a second.
        {"from the start", 0, 1.0f, {1, 2, 4, 8}, 9},
        // At 2.75 s the schedule starts at -1: it steps every frame until 5 s lie ahead of the clock.
        {"created late", 10, 1.0f, {1, 2, 3, 4, 5, 6, 10}, 11},
        // A delay shorter than a frame never catches up: one step a frame, never two.
        {"faster than the frames", 0, 0.1f, {1, 2, 3, 4, 5, 6}, 6},
    };
    for (const Case& c : cases) {
        // A fresh scene each time: its clock starts at 0.
        Engine::Scene own;
        Engine::RenderSystem ownRender{renderer};
        ownRender.Attach(own);
        // The renderer is shared by all cases, so the material would otherwise enter this case
        // with the previous one's last texture.
        renderer.Materials().Get(signId).mainTexture = textures[0];
        auto frame = [&] {
            own.Tick(kFrame);
            ownRender.Render(100, 100);
        };
        // These frames only advance the clock. Ten of them put it at 2.5 s, so the switcher's
        // first frame is at 2.75 s.
        for (int i = 0; i < c.framesBefore; ++i)
            frame();
        Engine::SceneObject* obj = own.CreateObject("Sign", nullptr, false);
        auto* s = obj->AddComponent<TextureSwitcher>();
        s->material = "sign";
        s->switchDelay = c.delay;
        s->textures = {"t0", "t1", "t2"};
        obj->SetActive(true);
        int switches = 0;
        for (int f = 1; f <= c.frames; ++f) {
            frame();
            const bool expected =
                std::find(c.switchingFrames.begin(), c.switchingFrames.end(), f) != c.switchingFrames.end();
            // Counts the steps due so far. The index starts at 0 and moves on before it shows, so
            // it equals the count modulo 3: "from the start" reads 1, 2, 2, 0, 0, 0, 0, 1, 1 over
            // its nine frames. Checking the quiet frames too catches a step that comes early.
            switches += expected ? 1 : 0;
            EXPECT_EQ(s->currentIdx, switches % 3) << c.what << ", frame " << f;
            EXPECT_EQ(SharedTexture(), textures[size_t(s->currentIdx)]) << c.what << ", frame " << f;
        }
    }
}

// Contrasts the two targets of a switcher. A named material is changed in place, so every renderer
// using it follows; an empty name gives the object an instance material and leaves the shared one
// alone.
TEST_F(DecorLook, ASharedMaterialSwitchesEverySignAndAnEmptyNameOnlyItsOwnObject) {
    TextureSwitcher* shared = Switcher("Shared", "sign", 1.0f);
    Engine::SceneObject* other = scene.CreateObject("Other");
    other->AddComponent<Engine::MeshRenderer>()->SetMaterial("sign");
    TextureSwitcher* own = Switcher("Own", "", 0.5f);
    // Starting at 1 makes the first step land on t2 while the shared switcher lands on t1, so the
    // two results can't be confused.
    own->currentIdx = 1;
    Frame();

    // The shared material and its two users: one batch, showing the shared switcher's step.
    auto* ownLook = own->GetComponent<Engine::MeshRenderer>();
    // Stops the test here if there is no instance material, since the lines below read that copy.
    ASSERT_TRUE(ownLook->HasInstanceMaterial());
    const Engine::Material& copy = renderer.Materials().Get(ownLook->DrawnMaterial());
    EXPECT_EQ(SharedTexture(), textures[1]);
    EXPECT_EQ(copy.mainTexture, textures[2]);
    // "Shared" and "Other" draw with the same material and merge into one batch of two instances;
    // "Own" has its own material and needs a second batch.
    ASSERT_EQ(renderer.LastBatches().size(), 2u);
    // Batches are told apart by material, so the test doesn't depend on the order they were drawn
    // in.
    for (const auto& b : renderer.LastBatches()) {
        if (b.material == signId) {
            EXPECT_EQ(b.instances, 2);
            EXPECT_EQ(b.mainTexture, textures[1]);
        } else {
            EXPECT_EQ(b.material, ownLook->DrawnMaterial());
            EXPECT_EQ(b.mainTexture, textures[2]);
        }
    }
    EXPECT_EQ(shared->currentIdx, 1);
}

TEST_F(DecorLook, TextureSwitcherAuthoringFaultsAreNamedAndNeverReadOutsideTheList) {
    Engine::LogCapture log;
    // With no textures there is no index to step to. The switcher disables itself, logs an error
    // with the object's name and leaves the shared material on t0.
    TextureSwitcher* empty = Switcher("EmptySign", "sign", 1.0f, {});
    Frame();
    Frame();
    EXPECT_FALSE(empty->Enabled()) << "an empty list switches the slideshow off";
    EXPECT_TRUE(log.Contains("EmptySign", Engine::LogLevel::Error));
    EXPECT_EQ(SharedTexture(), textures[0]);

    // An authored index beyond either end wraps into the list.
    struct Case {
        // Pairs the authored index with the one shown after the first step. 7 steps to 8, which
        // wraps to 2; -5 steps to -4, which wraps to 2. A bare C++ remainder would give -1 for -4,
        // so negative values need the wrap into 0..2.
        int32_t authored, first;
    } cases[] = {{7, 2}, {-5, 2}, {2, 0}, {-1, 0}};
    for (const Case& c : cases) {
        TextureSwitcher* s = Switcher("Wrapping", "sign", 1.0f);
        s->currentIdx = c.authored;
        Frame();
        EXPECT_EQ(s->currentIdx, c.first) << "authored " << c.authored;
        EXPECT_EQ(SharedTexture(), textures[size_t(c.first)]) << "authored " << c.authored;
        // Each case needs to be the only switcher writing to the shared material, so this one goes
        // before the next is created.
        s->Object().Destroy();
        Frame();
    }

    // An unknown texture is named and shows none; an unknown material is named and nothing changes.
    log.Clear();
    // The first step goes from index 0 to 1, which is the unknown name. The index still advances,
    // and the material ends up with an invalid texture id instead of keeping the old one.
    TextureSwitcher* typo = Switcher("TypoSign", "sign", 1.0f, {"t0", "t9"});
    Frame();
    EXPECT_TRUE(log.Contains("t9", Engine::LogLevel::Error));
    EXPECT_FALSE(SharedTexture().IsValid());
    EXPECT_EQ(typo->currentIdx, 1);
    // "TypoSign" is still in the scene and can go on changing the shared texture, so this fault is
    // checked through the log alone.
    Switcher("LostSign", "sgn", 1.0f);
    Frame();
    EXPECT_TRUE(log.Contains("sgn", Engine::LogLevel::Error));
}

// Adds what the goo toggle switches between: a tagged volumetric render, a flat one, and two
// cameras of which either can carry the shader replacement.
class GooToggle : public DecorLook {
protected:
    GooToggle() {
        Engine::Material mound;
        mound.name = "mound";
        // This is the tag the toggle sets as the camera's replacement tag. The "sign" material on
        // the flat render doesn't have it, so the replacement shader concerns only the volumetric
        // mound.
        mound.tags = {"Gradient"};
        renderer.Materials().Add(mound);
        mainCam = scene.CreateObject("MainCamera")->AddComponent<Engine::CameraComponent>();
        Engine::SceneObject* gooCamObject = scene.CreateObject("GooCamera");
        gooCam = gooCamObject->AddComponent<Engine::CameraComponent>();
        // Leaves mainCam as the scene's one main camera, so a test can tell which of the two the
        // toggle changed.
        gooCam->main = false;
    }

    // Builds the goo with its toggle and fills in the handles before activating the root. Without
    // a goo camera, gooRenderCam stays empty and the toggle falls back to mainCam. The pointers
    // vol and flat are overwritten, so they refer to the latest goo built.
    VolumetricGooToggle* Goo(bool withGooCamera) {
        Engine::SceneObject* root = scene.CreateObject("Goo", nullptr, false);
        vol = scene.CreateObject("Volumetric", root);
        vol->AddComponent<Engine::MeshRenderer>()->material = "mound";
        // The flat render starts off and the volumetric one on, the reverse of the look expected
        // at creation. The test therefore sees the toggle set both, not just leave them as they
        // were.
        flat = scene.CreateObject("Flat", root, false);
        flat->AddComponent<Engine::MeshRenderer>()->material = "sign";
        auto* t = root->AddComponent<VolumetricGooToggle>();
        t->gradientSquareShader = "GradientSquare";
        t->mainCam = Engine::HandleOf(mainCam);
        if (withGooCamera) t->gooRenderCam = Engine::HandleOf(gooCam);
        t->volumetricGooRender = vol->Handle();
        t->flatGooRender = flat->Handle();
        root->SetActive(true);
        return t;
    }

    // Checks everything one toggle changes together: the renderer's keyword, the camera's
    // replacement shader and tag, and the two renders, exactly one of which is active.
    void ExpectLook(bool volOn, Engine::CameraComponent* cam, const char* when) {
        EXPECT_EQ(renderer.IsKeywordEnabled("VOLUMETRIC_GOO"), volOn) << when;
        EXPECT_EQ(cam->ReplacementShader(), volOn ? Engine::Shaders::GradientSquare : Engine::ShaderId{})
            << when;
        // The tag is expected in both states. Turning the look off clears only the shader, and an
        // invalid shader id means no replacement.
        EXPECT_EQ(cam->ReplacementTag(), "Gradient") << when;
        EXPECT_EQ(vol->ActiveSelf(), volOn) << when;
        EXPECT_EQ(flat->ActiveSelf(), !volOn) << when;
    }

    Engine::CameraComponent* mainCam = nullptr;
    Engine::CameraComponent* gooCam = nullptr;
    Engine::SceneObject* vol = nullptr;
    Engine::SceneObject* flat = nullptr;
};

// The keyword belongs to the renderer, not to one goo, so it can still be on when a new goo
// appears. Creation has to switch it off rather than assume it is.
TEST_F(GooToggle, FlatAtCreationAndEachToggleSetsKeywordReplacementAndWhichRenderShows) {
    renderer.EnableKeyword("VOLUMETRIC_GOO"); // left on by an earlier goo
    VolumetricGooToggle* goo = Goo(true);
    ExpectLook(false, gooCam, "at creation");
    // The repeated true checks that toggling to the current state changes nothing; the later
    // values go through both directions again.
    for (bool volOn : {true, true, false, true, false}) {
        goo->ToggleVolumtericGoo(volOn);
        ExpectLook(volOn, gooCam, volOn ? "on" : "off");
        EXPECT_FALSE(mainCam->ReplacementShader().IsValid()) << "the main camera is not the goo camera";
    }
}

TEST_F(GooToggle, WithoutAGooCameraTheMainCameraDrawsTheGradientOnTheTaggedGoo) {
    VolumetricGooToggle* goo = Goo(false);
    EXPECT_EQ(goo->GooCamera(), mainCam);
    goo->ToggleVolumtericGoo(true);
    ExpectLook(true, mainCam, "on");
    Frame();
    ASSERT_EQ(renderer.LastBatches().size(), 1u) << "only the volumetric render shows";
    // The batch reports the shader it was drawn with, which shows that the replacement reached the
    // drawing and not just the camera's fields.
    EXPECT_EQ(renderer.LastBatches()[0].shading, Engine::Shaders::GradientSquare);

    goo->ToggleVolumtericGoo(false);
    Frame();
    ASSERT_EQ(renderer.LastBatches().size(), 1u);
    EXPECT_EQ(renderer.LastBatches()[0].material, signId) << "the flat render";
    EXPECT_EQ(renderer.LastBatches()[0].shading, Engine::Shaders::Standard);
}

// Calls the toggle through the method registry instead of directly. The name is looked up as a
// string, so it must match the registered spelling exactly; renaming the method means changing it
// here too.
TEST_F(GooToggle, TheDebugPanelReachesTheToggleByName) {
    Engine::MethodRegistry methods;
    RegisterLevelgenMethods(methods);
    VolumetricGooToggle* goo = Goo(true);
    const Engine::MethodRegistry::Method* m = methods.Find(*goo, "ToggleVolumtericGoo");
    ASSERT_NE(m, nullptr);
    // Checked before the call because the argument below is filled in as a bool.
    ASSERT_EQ(m->argumentKind, Engine::ListenerArgumentKind::Bool);
    Engine::ListenerArgument on;
    on.kind = Engine::ListenerArgumentKind::Bool;
    on.boolValue = true;
    // The call is type-erased: the component is passed as its base pointer, next to the method
    // pointer stored in the registry entry.
    m->callWithArgument(static_cast<Engine::Component*>(goo), m->pointer, on);
    ExpectLook(true, gooCam, "called by name");
}

TEST_F(GooToggle, AnUnknownShaderIsNamedAndDrawsNoReplacement) {
    VolumetricGooToggle* goo = Goo(true);
    // Changed after creation, so the toggle must look the shader up by name when it is called. The
    // log capture also starts later, so the error can only come from the toggle itself.
    goo->gradientSquareShader = "GradiantSquare";
    Engine::LogCapture log;
    goo->ToggleVolumtericGoo(true);
    EXPECT_TRUE(log.Contains("GradiantSquare", Engine::LogLevel::Error));
    EXPECT_FALSE(gooCam->ReplacementShader().IsValid());
    EXPECT_TRUE(vol->ActiveSelf()) << "the rest of the toggle still happens";
}

// ---- particles and special materials that follow the ambiance

class AmbiantLook : public DecorLook {
protected:
    // Sets up four looks that differ in their "spray" colour: red with t1, blue without a texture,
    // green with t2 as red's fire look, and one without any entry. The controller refers to these
    // fixture members by pointer, so changes to them must keep them in place.
    AmbiantLook() {
        red = Look(Engine::Color{1, 0, 0, 1}, "t1");
        none = Look({}, "");
        blue = Look(Engine::Color{0, 0, 1, 1}, "");
        fire = Look(Engine::Color{0, 1, 0, 1}, "t2");
        // Look() always adds a "spray" entry; removing it makes this the ambiance that has nothing
        // to say about the colour.
        none.specialColors.clear();
        red.fireAmbiance = Engine::AssetRef<AmbianceDef>(&fire);
        defs.ambianceProgressionSimple.steps = {{1, Engine::AssetRef<AmbianceDef>(&red)}};
        // Ties the id "spray" to the reference material "sign". The renderer's copy for it is
        // found under the name "sign_spray".
        SpecialMatDef spray{"spray", {}};
        spray.materialRef.name = "sign";
        defs.specialsMatRef = {spray};

        Engine::SceneObject* obj = scene.CreateObject("Ambiance", nullptr, false);
        controller = obj->AddComponent<AmbianceController>();
        controller->ambiancesDef = Engine::AssetRef<AmbiancesDef>(&defs);
        obj->SetActive(true);
    }

    static AmbianceDef Look(Engine::Color spray, const char* texture) {
        AmbianceDef a;
        a.skyColor2 = spray;
        a.specialColors.push_back(
            {"spray", spray, Engine::Color::Black(), Engine::Color::Black(), texture, ""});
        return a;
    }

    // Makes an emitter that follows the "spray" colour. It takes an ambiance already in force only
    // once a frame has started it.
    Engine::ParticleEmitter* Spray() {
        Engine::SceneObject* obj = scene.CreateObject("Spray", nullptr, false);
        auto* emitter = obj->AddComponent<Engine::ParticleEmitter>();
        obj->AddComponent<AmbiantParticleColor>()->id = "spray";
        obj->SetActive(true);
        return emitter;
    }

    AmbianceDef red, none, blue, fire;
    AmbiancesDef defs;
    AmbianceController* controller = nullptr;
};

// The cases run in sequence on one emitter, so "no entry" is judged by what came before: red stays
// after the empty look. With red on fire the result is still red; green would mean the fire look
// had been used.
TEST_F(AmbiantLook, ParticlesTakeTheBaseAmbiancesColourAndKeepItWhenAnAmbianceHasNone) {
    controller->ForceAmbiance(&red);
    Engine::ParticleEmitter* spray = Spray();
    Frame(); // starts: takes the current ambiance at once
    const Engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};
    struct Case {
        const char* what;
        const AmbianceDef* ambiance;
        bool onFire;
        Engine::Color expected;
    } cases[] = {
        {"no entry", &none, false, kRed},
        {"blue", &blue, false, kBlue},
        {"red on fire: the base counts", &red, true, kRed},
        {"none on fire", &none, true, kRed},
    };
    EXPECT_EQ(spray->startColor, kRed);
    for (const Case& c : cases) {
        controller->ForceAmbiance(c.ambiance);
        // The progression's only step is red, yet blue is still expected after this call: a forced
        // ambiance stays in force, and the call changes only the fire state here.
        controller->SetAmbianceIndex(0, c.onFire, true);
        EXPECT_EQ(spray->startColor, c.expected) << c.what;
        // No frame runs in between, so the colour must reach both the emitter's field and the live
        // system's settings during the controller's call.
        EXPECT_EQ(spray->System().Settings().startColor, c.expected) << c.what << ": the running system too";
    }
}

TEST_F(AmbiantLook, WithoutAnAmbianceOrAParticleSystemTheColourIsLeftAlone) {
    Engine::ParticleEmitter* spray = Spray();
    Frame();
    EXPECT_EQ(spray->startColor, Engine::Color::White()) << "nothing applied yet";
    // A follower without an emitter beside it. It hears the same change as the working one, which
    // must still turn blue.
    Engine::SceneObject* bare = scene.CreateObject("Bare");
    bare->AddComponent<AmbiantParticleColor>()->id = "spray";
    Frame();
    controller->ForceAmbiance(&blue);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(spray->startColor, (Engine::Color{0, 0, 1, 1}));
}

TEST_F(AmbiantLook, ASpecialColoursTextureReachesTheRenderersCopyAndFallsBackToTheReferences) {
    controller->ForceAmbiance(&red);
    // The id is looked up once and used for all three looks, so the controller has to update this
    // same copy rather than replace it.
    const Engine::MaterialId copy = renderer.Materials().Find("sign_spray");
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(renderer.Materials().Get(copy).mainTexture, textures[1]);
    // Blue names no texture: the reference material's own ("sign", textured t0).
    controller->ForceAmbiance(&blue);
    EXPECT_EQ(renderer.Materials().Get(copy).mainTexture, textures[0]);
    // Fire is switched on while blue is in force, then red is forced. Red's fire look supplies t2,
    // so special materials follow the fire look, unlike the particles, which stay with the base
    // ambiance.
    controller->SetAmbianceIndex(0, true, true);
    controller->ForceAmbiance(&red);
    EXPECT_EQ(renderer.Materials().Get(copy).mainTexture, textures[2]) << "the fire look's texture";
}

// ---- the game's decor

TEST(DecorData, TheWorldsDecorLoadsWiredAndFollowsEveryAmbiance) {
    const auto data = TestSupport::DataDir();
    Engine::AssetDatabase db{data};
    // Everything the sections name, their pickup spots included, and the layers of their pickups.
    GameTest::RegisterGameTypes(db);
    const std::unique_ptr<Engine::PhysicsWorld> layers =
        Engine::PhysicsWorld::Load(data / "physics/layers.json");
    // Set before any section is loaded, so that layer names in the pickups' data can be resolved.
    db.SetLayerNames(layers.get());
    Engine::NullRenderer renderer;
    // Starts capturing before the materials and templates load, so faults in the data files count
    // in the checks below too.
    Engine::LogCapture log;
    ASSERT_GT(Engine::LoadMaterialFile(renderer.Materials(), data / "render/materials.json"), 0);
    Engine::Scene scene;
    Engine::RenderSystem render{renderer};
    render.Attach(scene);
    scene.CreateObject("Camera")->AddComponent<Engine::CameraComponent>();
    Engine::SceneObject* ambianceObject = scene.CreateObject("Ambiance", nullptr, false);
    auto* controller = ambianceObject->AddComponent<AmbianceController>();
    controller->ambiancesDef = db.Ref<AmbiancesDef>("core/ambiances");
    ambianceObject->SetActive(true);

    // Each world's sections hold their decor. They are placed below the pickups registry, as in a
    // run, where their pickup spots find it.
    Engine::SceneObject* run = scene.CreateObject("Run", nullptr, false);
    run->AddComponent<CoreDefProvider>()->coreDef = db.Ref<CoreDef>("core/core");
    run->AddComponent<PickupsController>();
    scene.CreateObject("Pools", run)->AddComponent<Toolkit::PoolsManager>();
    // Activated only once the core definition, the pickups controller and the pools are all in
    // place, since the sections placed below depend on them.
    run->SetActive(true);
    struct Placement {
        const char* section;
        const char* decor;
        int copies;
    } placements[] = {{"sections/w1_canal", "GooPuddle", 1},  {"sections/w1_dock", "HarborSpray", 1},
                      {"sections/w2_oasis", "DuneDust", 1},   {"sections/w3_arcade", "NeonSign", 2},
                      {"sections/w3_arcade", "NeonArrow", 2}, {"sections/w3_rooftops", "NeonSign", 1}};
    for (const Placement& p : placements) {
        // Each spawner holds its copy as its child.
        Engine::SceneObject* section = Engine::Instantiate(db.GetTemplate(p.section), scene, run);
        // Counts exactly two levels down, section to spawner to copy, and by exact name. A decor
        // object nested deeper or renamed would not be counted.
        int found = 0;
        for (const Engine::Transform* child : section->GetTransform().Children())
            for (const Engine::Transform* copy : child->Children())
                found += copy->Object().Name() == p.decor ? 1 : 0;
        EXPECT_EQ(found, p.copies) << p.section << " " << p.decor;
        // As the run's clean-up does: the pooled pickups go back to their pools first.
        Toolkit::PoolsManager::ReleaseAllPooledChildren(section);
        section->Destroy();
        // Lets the destroyed section leave the scene before the next one is placed. The switcher
        // count further down also depends on no section's signs remaining.
        scene.Tick(kFrame);
    }

    // The order is used later: copies[2] must stay the goo puddle.
    const char* decor[] = {"decor/neon_sign", "decor/neon_arrow", "decor/goo_puddle", "decor/harbor_spray",
                           "decor/dune_dust"};
    std::vector<Engine::SceneObject*> copies;
    for (const char* id : decor)
        copies.push_back(Engine::Instantiate(db.GetTemplate(id), scene));
    // Two seconds of frames. The clock already stands at 1.5 s from the six placements, so the
    // signs start late and catch up by stepping on consecutive frames.
    for (int i = 0; i < 8; ++i) {
        scene.Tick(kFrame);
        render.Render(100, 100);
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
    // Any captured record fails the test here, whatever its level, and its context and message are
    // printed to show which asset caused it.
    for (const Engine::LogRecord& r : log.Records())
        ADD_FAILURE() << r.context << ": " << r.message;

    // The signs cycle textures that exist.
    std::vector<TextureSwitcher*> switchers;
    scene.FindComponents(switchers);
    // One from the neon sign and one from the neon arrow.
    ASSERT_EQ(switchers.size(), 2u);
    for (TextureSwitcher* s : switchers) {
        ASSERT_NE(s->TargetMaterial(), nullptr) << s->Object().Path();
        EXPECT_TRUE(s->TargetMaterial()->mainTexture.IsValid()) << s->Object().Path();
        // An index above 0 is the evidence of a step, so the authored delays and list lengths must
        // not bring a sign back round to 0 on the eighth frame.
        EXPECT_GT(s->currentIdx, 0) << s->Object().Path() << " has switched";
    }
    // The goo shows flat, both renders present.
    VolumetricGooToggle* goo = copies[2]->GetComponent<VolumetricGooToggle>();
    ASSERT_NE(goo, nullptr);
    ASSERT_NE(goo->flatGooRender.Get(), nullptr);
    ASSERT_NE(goo->volumetricGooRender.Get(), nullptr);
    EXPECT_TRUE(goo->flatGooRender->ActiveSelf());
    EXPECT_FALSE(goo->volumetricGooRender->ActiveSelf());

    // Every ambiance of the levels colours the ambient particles.
    std::vector<AmbiantParticleColor*> followers;
    scene.FindComponents(followers);
    ASSERT_EQ(followers.size(), 3u); // the sign's sparks, the spray, the dust
    for (const char* id : {"ambiances/harbor_day", "ambiances/harbor_dusk", "ambiances/dunes_noon",
                           "ambiances/dunes_storm", "ambiances/neon_night", "ambiances/neon_rain"}) {
        const AmbianceDef& amb = db.Get<AmbianceDef>(id);
        const SpecialColorDef* fx = amb.GetSpecialColor("ambient_fx");
        // Without an entry the followers would keep the previous ambiance's colour, so a missing
        // one stops the test instead of being compared.
        ASSERT_NE(fx, nullptr) << id;
        controller->ForceAmbiance(&amb);
        // Checked straight after forcing, with no tick, because followers are updated during the
        // controller's call.
        for (AmbiantParticleColor* f : followers)
            EXPECT_EQ(f->part->startColor, fx->color) << id << " " << f->Object().Path();
    }
    // Counted again because the forced ambiances ran after the first log check.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

} // namespace
