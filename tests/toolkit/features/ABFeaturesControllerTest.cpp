/*
 * Checks how UniqueInstance finds a manager by type and scene, and then how ABFeaturesController,
 * itself found that way, decides whether a feature is on. Managers register when they wake, which
 * on an active object happens as the component is added, and they leave the lookup when destroyed
 * objects are flushed or their scene ends. Instance() without an argument depends on which scene
 * is current, so the order in which scenes are made, ticked and destroyed is part of each test.
 */
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/FeatureTypes.h"
#include "toolkit/features/RemoteFeatures.h"
#include "toolkit/features/ToolkitABCohortProvider.h"
#include "toolkit/features/UniqueInstance.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace Toolkit;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Scene;

// Counts its wakes, so a test can tell a component that woke from one that also became the
// instance.
class Manager : public UniqueInstance<Manager> {
    WAVECITY_COMPONENT(Manager)
public:
    int awakenings = 0;

protected:
    void AwakeInstance() override { ++awakenings; }
};

// A second type with nothing of its own, there to show that managers of different types do not
// share a slot.
class OtherManager : public UniqueInstance<OtherManager> {
    WAVECITY_COMPONENT(OtherManager)
};

TEST(UniqueInstance, FirstToWakeRegistersAndASecondIsReported) {
    Scene scene;
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* first = scene.CreateObject("First")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->awakenings, 1);

    // Started after the first manager woke, so the warning it finds comes from the second.
    LogCapture log;
    Manager* second = scene.CreateObject("Second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first) << "the newcomer must not replace the live instance";
    EXPECT_EQ(second->awakenings, 1) << "the newcomer still wakes";
    EXPECT_TRUE(log.Contains("There is more than one instance of type Manager", LogLevel::Warning));
    EXPECT_EQ(OtherManager::Instance(), nullptr) << "one slot per type";
}

TEST(UniqueInstance, DestroyedInstanceCountsAsAbsent) {
    Scene scene;
    Engine::SceneObject* first = scene.CreateObject("First");
    first->AddComponent<Manager>();
    first->Destroy();
    EXPECT_NE(Manager::Instance(), nullptr) << "destruction happens at the end of the frame";
    // Destroy only marks the object; the lookup lets go of the manager here.
    scene.FlushDestroyed();
    EXPECT_EQ(Manager::Instance(), nullptr);

    LogCapture log;
    Manager* next = scene.CreateObject("Next")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), next);
    // A successor to a destroyed manager is no duplicate, so no warning may appear.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(UniqueInstance, RegistersOnWakeNotOnCreation) {
    Scene scene;
    // The last argument creates the object inactive, which holds back the wake of components added
    // to it until SetActive(true).
    Engine::SceneObject* sleeping = scene.CreateObject("Sleeping", nullptr, false);
    Manager* manager = sleeping->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr);
    sleeping->SetActive(true);
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST(UniqueInstance, InstanceGoesWithItsScene) {
    {
        Scene scene;
        scene.CreateObject("M")->AddComponent<Manager>();
        ASSERT_NE(Manager::Instance(), nullptr);
    }
    // The scene's end alone must clear the lookup, with no Destroy or flush before it; otherwise
    // the next test would meet a dangling pointer.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(UniqueInstance, TwoScenesEachHoldTheirOwn) {
    Scene first;
    Manager* a = first.CreateObject("M")->AddComponent<Manager>();
    Scene second;
    LogCapture log;
    Manager* b = second.CreateObject("M")->AddComponent<Manager>();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a manager in another scene is no duplicate";
    // Naming the scene gives its own manager, whichever scene is current.
    EXPECT_EQ(Manager::Instance(first), a);
    EXPECT_EQ(Manager::Instance(second), b);

    // Instance() answers for the scene that plays: the newest, or the one ticking.
    EXPECT_EQ(Manager::Instance(), b);
    // Ticking makes a scene current and it stays so afterwards, since Instance() is read once Tick
    // has returned.
    first.Tick(0.02f);
    EXPECT_EQ(Manager::Instance(), a);
    second.Tick(0.02f);
    EXPECT_EQ(Manager::Instance(), b);
}

TEST(UniqueInstance, DestroyedSceneHandsBackToThePreviousOne) {
    Scene first;
    Manager* a = first.CreateObject("M")->AddComponent<Manager>();
    {
        Scene second;
        second.CreateObject("M")->AddComponent<Manager>();
        EXPECT_NE(Manager::Instance(), a);
    }
    // The end of the newest scene makes the earlier one current again instead of leaving none.
    EXPECT_EQ(Engine::Scene::Current(), &first);
    EXPECT_EQ(Manager::Instance(), a);
}

// The lookup tries the scene itself first and then its services scene, and never goes the other
// way.
TEST(UniqueInstance, ServicesSceneIsReachedWhenTheSceneHasNone) {
    // Declared before the level, so it outlives the scene that refers to it.
    Scene services;
    Manager* shared = services.CreateObject("Services")->AddComponent<Manager>();
    Scene level;
    level.SetServicesScene(&services);
    EXPECT_EQ(Manager::Instance(level), shared);
    EXPECT_EQ(Manager::Instance(), shared) << "the level is current and finds the shared services";
    EXPECT_EQ(OtherManager::Instance(level), nullptr);

    OtherManager* own = level.CreateObject("Own")->AddComponent<OtherManager>();
    EXPECT_EQ(OtherManager::Instance(level), own);
    EXPECT_EQ(OtherManager::Instance(services), nullptr) << "the services scene does not see the level's";

    Manager* local = level.CreateObject("Local")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(level), local) << "a scene's own manager comes before the shared one";
}

// One feature that is off by default and switched on for cohort B. With no override, "A" is
// therefore active for B and inactive for any other cohort or none.
ABFeaturesDef Def() {
    ABFeaturesDef def;
    ABFeature a;
    a.id = "A";
    a.defaultOn = false;
    a.modifierCohort = {{"B", true}};
    def.features = {a};
    return def;
}

// Wires definition, cohort provider and override by hand, then takes them away one at a time to
// show what each contributes to the answer.
TEST(ABFeaturesController, AnswersThroughItsWiredComponents) {
    Scene scene;
    const ABFeaturesDef def = Def();
    Engine::SceneObject* root = scene.CreateObject("Features");
    auto* controller = root->AddComponent<ABFeaturesController>();
    auto* provider = root->AddComponent<FixedCohortProvider>("B");
    auto* remote = root->AddComponent<RemoteFeaturesOverride>(RemoteFeatures{});
    controller->def = Engine::AssetRef<ABFeaturesDef>(&def);
    controller->cohortProvider = Engine::HandleOf<IABCohortProvider>(provider);
    controller->featuresOverride = Engine::HandleOf<FeaturesOverride>(remote);

    EXPECT_EQ(ABFeaturesController::Instance(), controller);
    // The second argument says whether a cached answer may be used; with false the answer is
    // worked out afresh. The checks after the cohort change below show the difference: true still
    // gives the answer for B, false the one for C.
    EXPECT_TRUE(controller->IsFeatureActive("A", true));
    EXPECT_FALSE(controller->IsFeatureActive("Z", true));
    // Two entries, because the unknown "Z" is remembered as well as "A".
    EXPECT_EQ(controller->Features().size(), 2u);

    // The cache holds through a cohort change until cleared.
    provider->SetPlayerCohort("C");
    EXPECT_TRUE(controller->IsFeatureActive("A", true));
    EXPECT_FALSE(controller->IsFeatureActive("A", false));
    controller->ClearCache();
    EXPECT_TRUE(controller->Features().empty());
    EXPECT_FALSE(controller->IsFeatureActive("A", true));

    // A destroyed provider or override counts as absent.
    provider->SetPlayerCohort("B");
    // The second list names features to turn off, and it wins over the cohort: "A" is inactive
    // although the player is back in B. From here on the checks pass false, since the cache still
    // holds the inactive answer given for C.
    remote->source = [] { return RemoteFeatures{std::nullopt, std::vector<std::string>{"A"}}; };
    EXPECT_FALSE(controller->IsFeatureActive("A", false));
    scene.Destroy(remote);
    scene.FlushDestroyed();
    // Without the override, cohort B decides again.
    EXPECT_TRUE(controller->IsFeatureActive("A", false));
    scene.Destroy(provider);
    scene.FlushDestroyed();
    // With the provider gone too, only defaultOn is left, which is false.
    EXPECT_FALSE(controller->IsFeatureActive("A", false));
}

TEST(ABFeaturesController, SecondControllerDoesNotReplaceTheFirst) {
    Scene scene;
    auto* first = scene.CreateObject("First")->AddComponent<ABFeaturesController>();
    LogCapture log;
    scene.CreateObject("Second")->AddComponent<ABFeaturesController>();
    // The newcomer is reported but gets no slot, so features keep being answered by the controller
    // that woke first.
    EXPECT_EQ(ABFeaturesController::Instance(), first);
    EXPECT_TRUE(
        log.Contains("There is more than one instance of type ABFeaturesController", LogLevel::Warning));
}

// Templates name components by type; a controller made from its registered name keeps its wiring
// through a copy (templates are instantiated by copying).
TEST(ABFeaturesController, RegisteredTypesAreMadeByName) {
    Engine::ComponentRegistry components;
    Engine::AssetRegistry assets;
    RegisterFeatureTypes(components, assets);
    for (const char* name :
         {"ABFeaturesController", "FixedCohortProvider", "ToolkitABCohortProvider", "RemoteFeaturesOverride"})
        EXPECT_NE(components.Create(name), nullptr) << name;
    // The object made is a temporary that lasts until the end of this statement, so only the
    // cast's result is checked and no pointer is kept.
    EXPECT_NE(dynamic_cast<ABFeaturesDef*>(assets.Create("ABFeaturesDef").get()), nullptr);
    EXPECT_NE(dynamic_cast<ABCohortsDef*>(assets.Create("ABCohortsDef").get()), nullptr);

    const ABFeaturesDef def = Def();
    ABFeaturesController original;
    original.def = Engine::AssetRef<ABFeaturesDef>(&def);
    std::unique_ptr<Engine::Component> copy = original.Clone();
    auto* controller = dynamic_cast<ABFeaturesController*>(copy.get());
    ASSERT_NE(controller, nullptr);
    // The addresses are compared because the copy must refer to the same definition, not to one of
    // its own.
    EXPECT_EQ(controller->def.Get(), &def);

    // A copied cohort provider draws with its own generator, not a replay of the original's.
    ToolkitABCohortProvider provider;
    std::unique_ptr<Engine::Component> providerCopy = provider.Clone();
    // Comparing the generators themselves keeps the check exact; comparing drawn cohorts could
    // match by chance.
    EXPECT_FALSE(static_cast<ToolkitABCohortProvider&>(*providerCopy).random == provider.random);
}

} // namespace
