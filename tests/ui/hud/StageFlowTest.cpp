// A stage completed by kills: the interface tells the stage is clear, points its arrow at the way on
// and marks the sections strip; once the character has crossed into the next section it tells so,
// and the next stage's kill count starts from zero.
#include "support/StageWorld.h"

#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

namespace {

using namespace Wavecity;
using HudTest::StageWorld;

TEST(StageFlow, AClearedStageOpensTheWayAndTheNextSectionStartsTheNextStage) {
    StageWorld s;
    s.Frame();
    ASSERT_EQ(s.core->CurrentState(), &s.core->GS_STARTED);
    UICoreGame& game = *s.hud.coreGame.Get();
    ASSERT_EQ(game.sectionsProgression.sections.size(), 2u);
    EXPECT_FALSE(game.transitionArrow.target);

    s.KillOne();
    s.KillOne();
    ASSERT_TRUE(s.Stages().CurrentStageCompleted);
    EXPECT_TRUE(game.stageComplete);
    // The message waits a moment of game time, then shows with the arrow on the zone's pass point.
    EXPECT_FALSE(game.messageTransitionClearShown);
    ASSERT_TRUE(s.FramesUntil([&] { return game.messageTransitionClearShown; }, 30));
    TransitionZone* zone = s.Handler().GetTransitionZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(game.transitionArrow.target, zone->transitionPointToPass);
    EXPECT_TRUE(s.Handler().canTransition);

    // The character walks to the zone (the finger pushes straight ahead) and crosses it.
    s.input.SetScriptedSteering(Engine::Vector2{0, 1});
    ASSERT_TRUE(s.FramesUntil([&] { return s.core->CurrentState() == &s.core->GS_SECTION_ENDING; }, 600));
    EXPECT_EQ(game.sectionsProgression.CompletedCount(), 1);
    EXPECT_FALSE(game.messageTransitionNextShown) << "the message waits for play in the next section";
    ASSERT_TRUE(s.FramesUntil([&] { return game.messageTransitionNextShown; }, 300));
    EXPECT_EQ(s.core->CurrentState(), &s.core->GS_STARTED);
    EXPECT_EQ(s.core->CurrentSectionIndex, 1);
    EXPECT_EQ(s.Stages().CurrentStageIdx, 1);
    EXPECT_FALSE(game.messageTransitionClearShown);
    EXPECT_FALSE(game.transitionArrow.target) << "a new stage has no way on yet";
    EXPECT_EQ(game.levelKill->targetValue, 0);
    EXPECT_TRUE(game.sectionsProgression.sections[1].Current);
}

// Time stands still after a level-up until the next touch; if the character was already crossing the
// zone, the section change begins frozen, and a touch steers nobody outside play: the section change
// must still go on.
TEST(StageFlow, ASectionChangeBegunWhileFrozenGoesOn) {
    StageWorld s;
    s.Frame();
    s.KillOne();
    s.KillOne();
    ASSERT_TRUE(s.FramesUntil([&] { return s.hud.coreGame->messageTransitionClearShown; }, 30));
    TransitionZone* zone = s.Handler().GetTransitionZone();
    ASSERT_NE(zone, nullptr);
    s.input.SetScriptedSteering(Engine::Vector2{0, 1});
    ASSERT_TRUE(s.FramesUntil(
        [&] { return s.Hero().GetTransform().Position().z > zone->GetTransform().Position().z - 1; }, 600));
    s.input.SetScriptedSteering(std::nullopt);
    s.scene.GetTime().SetTimeScale(0);
    s.Hero().GetTransform().SetPosition(zone->transitionPointToPass->GetTransform().Position() +
                                        Engine::Vector3{0, 0, 1});
    ASSERT_TRUE(s.FramesUntil([&] { return s.core->CurrentState() != &s.core->GS_STARTED; }, 60));
    EXPECT_TRUE(s.FramesUntil([&] { return s.core->CurrentSectionIndex == 1; }, 300));
    EXPECT_TRUE(s.FramesUntil([&] { return s.core->CurrentState() == &s.core->GS_STARTED; }, 300));
}

// Out of play the finger steers no one, so a finger lifted as the character crosses the zone must
// still stop it: walking on through the section change, it would go back through the next section's
// opened start into the section left behind, out of the play, and the stage would never end.
TEST(StageFlow, TheCharacterStopsWhenPlayLeavesForTheSectionChange) {
    StageWorld s;
    s.Frame();
    s.KillOne();
    s.KillOne();
    ASSERT_TRUE(s.FramesUntil([&] { return s.hud.coreGame->messageTransitionClearShown; }, 30));
    s.input.SetScriptedSteering(Engine::Vector2{0, 1});
    ASSERT_TRUE(s.FramesUntil([&] { return s.core->CurrentState() == &s.core->GS_SECTION_ENDING; }, 600));
    // The finger was still pushing ahead on the last frame of play; it lifts now.
    s.input.SetScriptedSteering(Engine::Vector2{});
    const Engine::Vector3 crossedAt = s.Hero().GetTransform().Position();
    ASSERT_TRUE(s.FramesUntil([&] { return s.core->CurrentState() == &s.core->GS_STARTED; }, 300));
    ASSERT_EQ(s.core->CurrentSectionIndex, 1);
    EXPECT_LT(Engine::Vector3::Distance(s.Hero().GetTransform().Position(), crossedAt), 0.5f)
        << "the character walked on with no finger down";
}

} // namespace
