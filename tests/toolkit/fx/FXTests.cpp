// Playing an effect: where its copy goes and shows, what starts with it, and the effects that have no
// place to go or nothing to play.
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "support/TestData.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/AudioTypes.h"
#include "toolkit/fx/FX.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/fx/FxTypes.h"
#include "toolkit/pooling/PoolingTypes.h"
#include "toolkit/pooling/PoolsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace FxTest {
namespace {

using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;
using Toolkit::FX;
using Toolkit::PoolsManager;

// Each test gets its own template folder, asset database, null audio backend and scene. The
// managers are not started by the constructor, so a test can run without them, as the one for an
// effect with no place to go does.
class FxTest : public ::testing::Test {
protected:
    // MakeFolder runs while db is being initialised and sets folder on the way. The component
    // types are registered here, before a test asks db for a template that names them.
    FxTest() : db(MakeFolder()) {
        Toolkit::RegisterPoolingTypes(db.ComponentTypes());
        Toolkit::RegisterAudioTypes(db.ComponentTypes());
        Toolkit::RegisterFxTypes(db.ComponentTypes());
        // One system under "particles" and two in "particlesArray" make the three systems the
        // tests count. The last of them sits 1 above the effect, and only the first is given a
        // burst.
        Write("templates/fx/hit.json", R"({"name": "Hit", "components": [
            {"type": "PooledObject"},
            {"type": "FX", "animated": true, "cameraTrigger": "Shake", "soundFx": {"clip": "hit"},
             "particles": {"maxParticles": 32, "bursts": [[0, 10]]},
             "particlesArray": [{"maxParticles": 16}, {"maxParticles": 8, "offset": [0, 1, 0]}]}]})");
        // Puff has no PooledObject, particles, sound or camera trigger, so it covers a template
        // with nothing but the FX component.
        Write("templates/fx/puff.json", R"({"name": "Puff", "components": [{"type": "FX"}]})");
        // An effect whose sparks come from an emitter child that plays as soon as it is enabled.
        Engine::RegisterRenderComponents(db.ComponentTypes());
        // Zero speed, gravity and shape radius keep the six particles exactly where they were
        // born, so their positions tell where the emitter stood at the moment it was enabled.
        Write("templates/fx/sparks.json", R"({"name": "Sparks", "components": [
            {"type": "PooledObject"}, {"type": "FX", "particles": {"maxParticles": 8}}],
            "children": [{"name": "Emitter", "components": [
                {"type": "ParticleEmitter", "playOnAwake": true, "burst": 6, "speed": [0, 0],
                 "gravity": [0, 0, 0], "shapeRadius": 0}]}]})");
        // Hit names its sound by the clip name "hit", which has to be among the clips of the
        // shared test data loaded here.
        audio.LoadClipFolder(TestSupport::DataDir() / "audio");
    }
    ~FxTest() override {
        // The error_code overload keeps a failed removal from throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path MakeFolder() {
        static int counter = 0;
        // The process id keeps test programs running at the same time apart, and the counter does
        // the same for the fixtures built one after another within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("wavecity-fx-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(folder);
        return folder;
    }
    void Write(const std::string& relative, const std::string& text) {
        // An ofstream does not create missing directories, so they come first. The temporary
        // stream closes at the end of its statement, which puts the text on disk before a template
        // is read.
        std::filesystem::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative) << text;
    }

    void StartManagers() {
        SceneObject* managers = scene.CreateObject("Managers");
        pools = managers->AddComponent<PoolsManager>();
        managers->AddComponent<Toolkit::AudioManager>()->mixer = &audio;
        // The camera object starts inactive and is switched on only once its shakes are filled in,
        // so whatever the animator does on becoming active already sees the list.
        SceneObject* cam = scene.CreateObject("Camera", nullptr, false);
        camera = cam->AddComponent<Toolkit::FXCamAnimator>();
        camera->shakes = {{"Shake", 0.3f, 0.25f, 18}};
        cam->SetActive(true);
    }
    const Engine::ObjectTemplate& Hit() { return db.GetTemplate("fx/hit"); }
    void Frame() {
        // Scene and audio advance by the same step, the scene first, so sounds started during the
        // tick are already there when the audio updates.
        scene.Tick(1.0f / 60.0f);
        audio.Update(1.0f / 60.0f);
    }

    // Must stay declared before db. Members are initialised in declaration order, and MakeFolder
    // assigns folder during db's initialisation; the other way round it would write to a path not
    // yet constructed.
    std::filesystem::path folder;
    Engine::AssetDatabase db;
    // Declared before scene and so destroyed after it, because the AudioManager in the scene holds
    // a pointer to it.
    Engine::NullAudio audio;
    Engine::Scene scene;
    // This and camera point at components that the scene owns; both are null until StartManagers
    // has run.
    PoolsManager* pools = nullptr;
    Toolkit::FXCamAnimator* camera = nullptr;
};

TEST_F(FxTest, AnAbsentEffectPlaysNothing) {
    StartManagers();
    Engine::LogCapture log;
    SceneObject* spawner = scene.CreateObject("Spawner");
    // Both ways to name no effect are tried: an empty reference and a null template. The cast on
    // the second picks the overload that takes a pointer.
    EXPECT_EQ(FX::TryPlayInstance(Engine::TemplateRef(), spawner, nullptr), nullptr);
    EXPECT_EQ(FX::TryPlayInstance(static_cast<const Engine::ObjectTemplate*>(nullptr), spawner, spawner),
              nullptr);
    EXPECT_EQ(spawner->GetTransform().ChildCount(), 0u);
    // Leaving an effect unset is an ordinary case, so nothing may be logged, unlike an effect that
    // exists but has no place to appear.
    EXPECT_EQ(log.Records().size(), 0u);
}

TEST_F(FxTest, PlayedUnderAContainerTheCopyShowsAtItsSpawner) {
    StartManagers();
    SceneObject* container = scene.CreateObject("Run");
    // The container stands far off so that the two kinds of placement differ: taken as a local
    // position, (3, 0, 7) would end up at (103, 0, 7) in the world, and the distance check would
    // fail by 100.
    container->GetTransform().SetPosition({100, 0, 0});
    SceneObject* enemy = scene.CreateObject("Enemy");
    enemy->GetTransform().SetPositionAndRotation({3, 0, 7}, Quaternion::Euler({0, 90, 0}));

    FX* fx = FX::PlayInstance(Hit(), enemy, container);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetTransform().Parent(), &container->GetTransform());
    EXPECT_NEAR(Vector3::Distance(fx->GetTransform().Position(), {3, 0, 7}), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(fx->GetTransform().Rotation(), Quaternion::Euler({0, 90, 0})), 0.0f, 0.01f);
    EXPECT_TRUE(fx->Object().ActiveSelf());
}

TEST_F(FxTest, PlayingStartsEveryPartTheEffectHas) {
    StartManagers();
    SceneObject* enemy = scene.CreateObject("Enemy");
    FX* fx = FX::PlayInstance(Hit(), enemy, nullptr);
    ASSERT_NE(fx, nullptr);
    // The trigger, the playing systems and the sound are checked before the first tick, so they
    // have to be started by PlayInstance itself and not by a later update.
    EXPECT_TRUE(fx->animator.IsTriggerSet("Play"));
    // An ASSERT, because the systems are indexed up to 2 further down.
    ASSERT_EQ(fx->ParticleSystems().size(), 3u);
    for (const auto& s : fx->ParticleSystems())
        EXPECT_TRUE(s.IsPlaying());
    ASSERT_NE(fx->SfxInstance.Get(), nullptr);
    EXPECT_EQ(fx->SfxInstance->Object().Name(), "SFX_hit");
    EXPECT_TRUE(fx->SfxInstance->audioSource->IsPlaying());
    EXPECT_TRUE(camera->animator.IsTriggerSet("Shake"));
    // Particles are counted only after a tick, which gives the first system the time to act on its
    // burst.
    Frame();
    EXPECT_GT(fx->ParticleSystems()[0].Particles().size(), 0u);
    // The further systems follow the effect, each at its own offset.
    EXPECT_NEAR(fx->ParticleSystems()[2].position.y, enemy->GetTransform().Position().y + 1, 1e-5f);
}

TEST_F(FxTest, AnEffectWithNoPartsPlaysWhateverItHas) {
    StartManagers();
    camera->Object().Destroy();
    // The tick after Destroy makes sure the camera is gone before the effects play, whether
    // removal happens at once or at the end of the frame.
    Frame();
    FX* fx = FX::PlayInstance(db.GetTemplate("fx/puff"), scene.CreateObject("Spawner"), nullptr);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ParticleSystems().empty());
    EXPECT_EQ(fx->SfxInstance.Get(), nullptr);
    // And the shaking effect without a camera to shake.
    EXPECT_NE(FX::PlayInstance(Hit(), scene.CreateObject("Other"), nullptr), nullptr);
}

TEST_F(FxTest, AParentWithoutSpawnerKeepsTheCopyAtTheParentsOrigin) {
    StartManagers();
    SceneObject* container = scene.CreateObject("Run");
    container->GetTransform().SetPosition({5, 0, 5});
    FX* fx = FX::PlayInstance(Hit(), nullptr, container);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetTransform().Parent(), &container->GetTransform());
    // With no spawner to copy a position from, the local position stays zero, which here means (5,
    // 0, 5) in the world.
    EXPECT_EQ(fx->GetTransform().LocalPosition(), Vector3::Zero());
}

TEST_F(FxTest, PlayNowPlaysAtTheDefaultContainer) {
    StartManagers();
    SceneObject* spot = scene.CreateObject("Fireworks spot");
    spot->GetTransform().SetPosition({-4, 2, 9});
    // The placed effect stays inactive throughout: PlayNow uses it as the source of a copy, which
    // is why the result must be a different object.
    SceneObject* placed = scene.CreateObject("Fireworks", nullptr, false);
    auto* effect = placed->AddComponent<FX>();
    effect->defaultSpawningCont = spot->Handle();
    FX* copy = effect->PlayNow();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, effect);
    // The default container serves as both parent and place, so the copy appears at the spot
    // although no spawner is given.
    EXPECT_EQ(copy->GetTransform().Parent(), &spot->GetTransform());
    EXPECT_NEAR(Vector3::Distance(copy->GetTransform().Position(), {-4, 2, 9}), 0.0f, 1e-5f);
}

TEST_F(FxTest, WithNoPlaceAtAllTheEffectIsNotPlayed) {
    // The capture has to exist before PlayNow is called, or the warning would not be recorded.
    Engine::LogCapture log;
    SceneObject* placed = scene.CreateObject("Lonely", nullptr, false);
    auto* effect = placed->AddComponent<FX>();
    EXPECT_EQ(effect->PlayNow(), nullptr);
    EXPECT_TRUE(log.Contains("no place to appear", Engine::LogLevel::Warning));
}

TEST_F(FxTest, APooledEffectIsTakenAgainAfterItsRelease) {
    StartManagers();
    SceneObject* spawner = scene.CreateObject("Spawner");
    FX* first = FX::PlayInstance(Hit(), spawner, nullptr);
    PoolsManager::ReleaseObject(&first->Object());
    // The trigger is cleared by hand, since nothing has consumed it. Left set from the first play,
    // it would let the last trigger check pass even if the second play did not set it.
    first->animator.ResetTrigger("Play");
    FX* second = FX::PlayInstance(Hit(), spawner, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->animator.IsTriggerSet("Play"));
    // One object in total shows that the second play reused the released copy instead of making
    // another.
    EXPECT_EQ(pools->FindPool(Hit())->totalObjectsCount, 1);
}

TEST_F(FxTest, AnEmitterThatPlaysWhenEnabledBurstsAtTheSpawnerNotAtTheOrigin) {
    StartManagers();
    SceneObject* container = scene.CreateObject("Container");
    SceneObject* spawner = scene.CreateObject("Spawner");
    // The container stays at the origin and the spawner stands away from it, so a copy enabled
    // before it is placed would burst at (0, 0, 0) and be noticed.
    spawner->GetTransform().SetPosition({12, 0, -7});
    FX* fx = FX::PlayInstance(db.GetTemplate("fx/sparks"), spawner, container);
    ASSERT_NE(fx, nullptr);
    const auto* emitter = fx->GetComponentInChildren<Engine::ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    // Counted without a tick in between. The ASSERT also keeps the loop below from passing on an
    // empty list.
    ASSERT_EQ(emitter->System().Particles().size(), 6u) << "the first burst is fired on enable";
    for (const auto& p : emitter->System().Particles())
        EXPECT_NEAR((p.position - Vector3{12, 0, -7}).Magnitude(), 0, 1e-4f);
}

TEST_F(FxTest, TheEffectsOwnSystemsAreDrawnWhileItIsActive) {
    Engine::NullRenderer renderer;
    Engine::RenderSystem render(renderer);
    // Attached before the effect is played, so the system can notice each copy as it becomes
    // active.
    render.Attach(scene);
    StartManagers();
    SceneObject* spawner = scene.CreateObject("Spawner");
    FX* fx = FX::PlayInstance(Hit(), spawner, nullptr);
    ASSERT_NE(fx, nullptr);
    // The three systems are known to the render system as soon as the effect plays, before a frame
    // has run.
    EXPECT_EQ(render.LooseParticleSystemCount(), 3u);
    Frame();
    render.Render(320, 240);
    EXPECT_EQ(renderer.Queue().ParticleSystems().size(), 3u) << "each playing system is submitted";

    PoolsManager::ReleaseObject(&fx->Object());
    // No tick separates the release from this check: deactivating the copy has to take its systems
    // out at once, and playing it again has to put them back.
    EXPECT_EQ(render.LooseParticleSystemCount(), 0u) << "a released copy draws nothing";
    FX* again = FX::PlayInstance(Hit(), spawner, nullptr);
    EXPECT_EQ(render.LooseParticleSystemCount(), 3u);
    // Destroying an active copy is the other way out, and must leave no system behind either.
    again->Object().Destroy();
    Frame();
    EXPECT_EQ(render.LooseParticleSystemCount(), 0u);
}

TEST_F(FxTest, TheCameraShakesOnItsTriggerScaledByTheSetting) {
    StartManagers();
    FX::PlayInstance(Hit(), scene.CreateObject("Spawner"), nullptr);
    EXPECT_TRUE(camera->Shake().IsShaking());
    Frame();
    // The offset is read after a tick, since the shake needs time to move the camera.
    const float full = camera->Offset().Magnitude();
    EXPECT_GT(full, 0);
    // A scale of 0 has to silence the running shake immediately, so the offset is checked without
    // another tick.
    camera->SetShakeScale(0);
    EXPECT_EQ(camera->Offset().Magnitude(), 0);
    FX::PlayInstance(Hit(), scene.CreateObject("Other"), nullptr);
    EXPECT_FALSE(camera->Shake().IsShaking()) << "switched off, a new trigger shakes nothing";
    // The scale goes back to 1 first, so that only the unknown name can be the reason why nothing
    // shakes.
    camera->SetShakeScale(1);
    camera->Trigger("NoSuchShake");
    EXPECT_FALSE(camera->Shake().IsShaking());
}

} // namespace
} // namespace FxTest
