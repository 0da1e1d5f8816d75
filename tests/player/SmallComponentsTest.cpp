// The small scene components of the character's folder: the oscillating mover and the hit flash.
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "health/Damageable.h"
#include "health/HitBlink.h"
#include "player/Mover.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MoverTest, PingPongIsATriangleWaveAndTheOtherModeASawTooth) {
    Wavecity::Mover m;
    m.duration = 2;
    m.startTime = 1;
    struct Case {
        float now;
        bool pingPong;
        float t;
    };
    const std::vector<Case> cases = {
        {1, true, 0},         {2, true, 0.5f},   {3, true, 1},    {4, true, 0.5f},
        {5, true, 0},         {6, true, 0.5f},   {0, true, 0.5f}, {2, false, 0.5f},
        {3.5f, false, 0.25f}, {0, false, -0.5f}, // before the start the remainder is negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << (c.pingPong ? " ping-pong" : " saw"));
        m.pingPong = c.pingPong;
        EXPECT_NEAR(m.CycleAt(c.now), c.t, 1e-6f);
    }
}

TEST(MoverTest, MovesBetweenItsEndPoints) {
    Engine::Scene scene;
    Engine::SceneObject* obj = scene.CreateObject("Platform");
    obj->GetTransform().SetLocalPosition({1, 0, 0});
    auto* m = obj->AddComponent<Wavecity::Mover>();
    m->moveDelta = {0, 0, 4};
    m->duration = 1;
    EXPECT_FLOAT_EQ(m->GetLength(), 4);
    float farthest = 0;
    for (int i = 0; i < 120; ++i) {
        scene.Tick(1.0f / 60);
        const Engine::Vector3 p = obj->GetTransform().LocalPosition();
        EXPECT_FLOAT_EQ(p.x, 1);
        EXPECT_GE(p.z, -1e-4f);
        EXPECT_LE(p.z, 4 + 1e-4f);
        farthest = std::max(farthest, p.z);
    }
    EXPECT_NEAR(farthest, 4, 0.1f);
}

TEST(HitBlinkTest, BlinksAFewTimesAfterASurvivedHitAndEndsOnTheNormalLook) {
    Engine::Scene scene;
    // Built switched off, as a template is, so that the components wake with their fields set.
    Engine::SceneObject* obj = scene.CreateObject("Enemy", nullptr, false);
    auto* health = obj->AddComponent<Wavecity::Damageable>();
    health->destroyAtDeath = false;
    health->SetupHp(3);
    auto* mesh = obj->AddComponent<Engine::MeshRenderer>();
    auto* blink = obj->AddComponent<Wavecity::HitBlink>();
    blink->damageable = Engine::ComponentHandle<Wavecity::Damageable>(health);
    blink->renderer = obj->Handle();
    blink->hideOnBlink = true;
    blink->blinkCount = 4;
    blink->blinkDelay = 0.05f;
    obj->SetActive(true);
    health->TakeDamages(1, nullptr, false);
    EXPECT_FALSE(mesh->IsVisible());
    int toggles = 0;
    bool last = mesh->IsVisible();
    for (int i = 0; i < 60; ++i) {
        scene.Tick(1.0f / 60);
        if (mesh->IsVisible() != last) ++toggles;
        last = mesh->IsVisible();
    }
    // Four toggles after the hit (on, off, on, off); the last one lands in the frame where the count
    // runs out, which ends on the normal look, so three changes show.
    EXPECT_EQ(toggles, 3);
    EXPECT_TRUE(mesh->IsVisible());
    EXPECT_TRUE(blink->IsOn());

    // The killing hit does not blink.
    health->TakeDamages(5, nullptr, false);
    EXPECT_TRUE(mesh->IsVisible());
}

TEST(HitBlinkTest, ABodyOfSeveralPartsHidesThemAllAndShowsThemAgain) {
    // As the character is built: the blink on the root, its parts under "Visual".
    Engine::Scene scene;
    Engine::SceneObject* hero = scene.CreateObject("Hero", nullptr, false);
    auto* health = hero->AddComponent<Wavecity::Damageable>();
    health->destroyAtDeath = false;
    health->SetupHp(5);
    Engine::SceneObject* visual = scene.CreateObject("Visual", hero);
    std::vector<Engine::MeshRenderer*> parts;
    for (const char* name : {"Body", "Head", "HandLeft"})
        parts.push_back(scene.CreateObject(name, visual)->AddComponent<Engine::MeshRenderer>());
    auto* blink = hero->AddComponent<Wavecity::HitBlink>();
    blink->damageable = Engine::ComponentHandle<Wavecity::Damageable>(health);
    blink->renderer = visual->Handle();
    blink->hideOnBlink = true;
    blink->blinkCount = 2;
    blink->blinkDelay = 0.05f;
    hero->SetActive(true);

    health->TakeDamages(1, nullptr, false);
    for (const Engine::MeshRenderer* part : parts)
        EXPECT_FALSE(part->IsVisible()) << part->Object().Name();
    for (int i = 0; i < 30; ++i)
        scene.Tick(1.0f / 60);
    for (const Engine::MeshRenderer* part : parts)
        EXPECT_TRUE(part->IsVisible()) << part->Object().Name();
}

} // namespace
