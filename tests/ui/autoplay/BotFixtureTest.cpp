// The bot in a small live run, playing through the input model only: it steers toward an experience
// gem and away from a crowd, taps the level-up card its rule prefers, and revives once.
#include "support/HudWorld.h"
#include "support/StageWorld.h"

#include "enemies/AI.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Transform.h"
#include "player/progress/ItemsController.h"
#include "ui/autoplay/Autoplay.h"
#include "ui/autoplay/AutoplayBot.h"

#include <gtest/gtest.h>

namespace {

using namespace Wavecity;
using Engine::Vector3;
using HudTest::HudWorld;

// Each test gets a running game with a hero, an interface and the bot already attached. The bot
// acts by itself while frames advance, so a test places things, runs frames and then reads what
// the bot chose and where the hero went.
class BotFixture : public ::testing::Test {
protected:
    // The definitions go to disk before the run starts, and the bot is added last because it needs
    // the scene, the interface and the input model.
    void SetUp() override {
        // A standing crowd member: a body on the enemy layer.
        h.w.dir.Write("templates/crowd.json", R"({ "name": "Crowd", "layer": "Enemy", "components": [
            { "type": "Body", "kind": "kinematic" },
            { "type": "CapsuleCollider", "radius": 0.45, "height": 1.6, "center": [0, 0.8, 0] } ] })");
        h.w.dir.Write("templates/blaster.json", R"({ "name": "Blaster" })");
        h.w.dir.Write("defs/items/blaster.json", R"({ "type": "ItemDef", "itemName": "blaster",
            "weaponPrefab": "blaster", "levels": [ { "upgrades": [] }, { "upgrades": [] } ] })");
        h.w.StartRun();
        bot = AddAutoplay(h.w.scene, h.hud, h.input);
        bot->tapDelay = 0.1f;
    }
    Vector3 HeroAt() const { return h.w.Hero().GetTransform().Position(); }
    // The offset counts from where the hero stands at the call, so the object does not follow when
    // the hero moves afterwards.
    Engine::SceneObject* Place(std::string_view id, Vector3 offset) {
        Engine::SceneObject* o = Engine::Instantiate(h.w.db->GetTemplate(id), h.w.scene, h.w.dynamic);
        o->GetTransform().SetPosition(HeroAt() + offset);
        return o;
    }

    HudWorld h;
    AutoplayBot* bot = nullptr;
};

TEST_F(BotFixture, SteersTowardAnExperienceGemAndTakesIt) {
    // Up the section, on its floor.
    Place("xp", {0, 0, 3.6f});
    // A copy taken before any frame runs, since the checks below measure how far the hero has
    // moved from it.
    const Vector3 start = HeroAt();
    h.Frames(6);
    EXPECT_EQ(bot->lastChoice.reason, SteeringReason::Pickup);
    // Steering is flat: its y is the world's z. The gem lies along +z, and for a unit direction a
    // y above 0.9 means within about 26 degrees of it.
    EXPECT_GT(bot->lastChoice.direction.y, 0.9f);
    EXPECT_GT(h.input.Steering().y, 0.9f) << "through the input model, as a stick would";
    h.Frames(6);
    EXPECT_GT(HeroAt().z - start.z, 0.5f) << "straight at it";
    EXPECT_LT(std::abs(HeroAt().x - start.x), 0.1f);
    EXPECT_TRUE(h.FramesUntil([&] { return h.w.Levels().CurrentXp > 0; }, 240)) << "the gem was caught";
}

TEST_F(BotFixture, StepsAwayFromACrowd) {
    // In the middle of the section, the crowd to the east.
    h.w.Hero().GetTransform().SetPosition(HeroAt() + Vector3{0, 0, 2});
    // The place of the middle body, kept as a fixed point. The hero starts 2.5 from it, so the
    // distance check below needs more than 3.5 after 30 frames.
    const Vector3 crowd = HeroAt() + Vector3{2.5f, 0, 0};
    for (float z : {-1.0f, 0.0f, 1.0f})
        Place("crowd", {2.5f, 0, z});
    const float before = Vector3::Distance(HeroAt(), crowd);
    h.Frames(30);
    EXPECT_EQ(bot->lastChoice.reason, SteeringReason::Flee);
    EXPECT_GT(Vector3::Distance(HeroAt(), crowd) - before, 1) << "away from the crowd " << bot->DebugText();
    // Running through the crowd and out on the far side would also lengthen the distance.
    // Requiring an x below the starting one rules that out.
    EXPECT_LT(HeroAt().x, crowd.x - 2.5f) << "not past it";
}

TEST_F(BotFixture, TapsTheLevelUpCardItsRulePrefers) {
    h.Game().levelUpDelay = 0.1f;
    ItemsController& items = *h.w.Hero().Items();
    ItemList unlocked = h.w.unlocked;
    unlocked.push_back(&h.w.Item("items/blaster"));
    items.SetUnlockedItems(unlocked);
    const size_t owned = items.OwnedItems().size();
    // Filling the current level's whole bar gives a single level-up, which is why one choice and
    // one tap are expected below.
    h.w.Levels().WinXp(h.w.Levels().CurrentLevelMaxXp);
    ASSERT_TRUE(h.FramesUntil([&] { return h.w.panel->IsShowing(); }, 60));
    std::vector<const ItemDef*> offer;
    // Read in slot order while the panel is still up, so the index the rule returns is also the
    // card's slot. For an empty offer the rule returns -1, and at() would then throw instead of
    // reading outside the list.
    for (const auto& s : h.w.panel->slots)
        offer.push_back(s->GetItemDef());
    const ItemDef* preferred = offer.at(size_t(AutoplayBot::ChooseItem(offer, &h.w.Hero())));
    ASSERT_TRUE(h.FramesUntil([&] { return !h.w.panel->IsShowing(); }, 400)) << "the bot chose";
    EXPECT_EQ(bot->itemsChosen, 1);
    EXPECT_EQ(bot->taps, 1) << "by a tap on the card";
    EXPECT_EQ(items.OwnedItems().size(), owned + 1);
    EXPECT_NE(items.GetItemHandler(*preferred), nullptr);
    // Time runs again at the bot's next touch of the stick.
    h.Frames(5);
    EXPECT_FLOAT_EQ(h.w.TimeScale(), 1);
}

TEST_F(BotFixture, RevivesOnceThenLetsTheOfferRunOut) {
    CoreController& core = *h.w.core;
    h.Frames(2);
    core.GameOver();
    ASSERT_TRUE(h.FramesUntil([&] { return !h.w.kit.videosAsked.empty(); }, 60)) << "the bot tapped revive";
    // The state is checked with no frame in between: the answered video itself must put the run
    // back into play.
    h.w.kit.AnswerVideo(true);
    EXPECT_EQ(core.CurrentState(), &core.GS_STARTED);
    EXPECT_EQ(bot->revivesUsed, 1);
    h.Frames(10);

    core.GameOver();
    // The offer's duration in seconds becomes frames at 60 a second, with 10 to spare: 5 seconds
    // would give 310 frames.
    const int frames = int(h.hud.gameOver->duration * 60) + 10;
    EXPECT_TRUE(h.FramesUntil([&] { return RunHasEnded(h.hud); }, frames));
    // The list keeps the first request, so a size of 1 after the second game over means that no
    // other video was asked for.
    EXPECT_EQ(h.w.kit.videosAsked.size(), 1u) << "one revive only";
    EXPECT_EQ(ReadRunReport(h.hud).state, "GS_GAME_OVER");
}

TEST_F(BotFixture, ItemRuleHealsWhenHurtElseTakesWeapons) {
    const ItemDef& heal = h.w.Item("items/heal");
    const ItemDef& blaster = h.w.Item("items/blaster");
    const ItemDef& vitality = h.w.Item("items/vitality");
    Player& hero = h.w.Hero();
    struct Case {
        const char* name;
        std::vector<const ItemDef*> offer;
        int hits;
        int32_t choice;
    };
    // The choice is an index into the offer, or -1 for none. The second and fourth cases hold the
    // same three cards, so only the hero's health moves the answer from 1, the blaster, to 2, the
    // heal.
    const Case cases[] = {
        {"empty", {}, 0, -1},
        {"a new weapon before a raise", {&vitality, &blaster, &heal}, 0, 1},
        {"healthy: no heal first", {&heal, &vitality}, 0, 0},
        {"hurt to half: heal", {&vitality, &blaster, &heal}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hero is shared by the cases, so health is refilled first; otherwise damage from one
        // case would carry over into the next.
        hero.damageable->SetupHp(hero.damageable->InitHp());
        if (c.hits) hero.damageable->TakeDamages(c.hits, nullptr, true);
        EXPECT_EQ(AutoplayBot::ChooseItem(c.offer, &hero), c.choice);
    }
}

TEST(BotStages, HeadsForTheOpenWayOnceTheStageIsClear) {
    HudTest::StageWorld s;
    AutoplayBot* bot = AddAutoplay(s.scene, s.hud, s.input);
    s.Frame();
    s.Frame();
    EXPECT_EQ(bot->lastChoice.reason, SteeringReason::Idle) << "nothing to do yet";
    s.KillOne();
    s.KillOne();
    // Two kills clear this stage, and only then does the way on become the bot's goal.
    ASSERT_TRUE(s.FramesUntil([&] { return bot->lastChoice.reason == SteeringReason::Goal; }, 10));
    EXPECT_GT(bot->lastChoice.direction.y, 0.9f) << "north, where the zone is";
    ASSERT_TRUE(s.FramesUntil([&] { return s.core->CurrentSectionIndex == 1; }, 900)) << "it crossed";
    // Reaching the next section and being back in play are separate conditions, so both are
    // awaited before the bot is judged again.
    ASSERT_TRUE(s.FramesUntil([&] { return s.core->CurrentState() == &s.core->GS_STARTED; }, 300));
    // These frames give the bot time to choose anew, so that the check does not read the choice
    // left from the crossing.
    s.Frame();
    s.Frame();
    s.Frame();
    s.Frame();
    EXPECT_NE(bot->lastChoice.reason, SteeringReason::Goal) << "the next stage has no way on yet";
}

} // namespace
