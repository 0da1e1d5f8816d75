// A recorded session of the local kit: a screen asks for a rewarded video from its own frame update,
// the video is shown, completed, and its callback runs in the next frame, never in the frame that
// asked; every step is written to the analytics file.
#include "PublisherFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/TextWidget.h"

#include <gtest/gtest.h>

#include <optional>

namespace PublisherTest {
namespace {

using Wavecity::LocalPublisherKit;
using Wavecity::MetaServices;

// Stands for a game screen: in the frame it is told, it offers a rewarded video the way every
// screen of the game does, and notes when and how the answer came.
class RewardButton : public Engine::Component {
    WAVECITY_COMPONENT(RewardButton)
public:
    uint64_t askAtFrame = 0;
    uint64_t askedInFrame = 0;
    std::optional<uint64_t> answeredInFrame;
    std::optional<bool> answer;
    bool available = false;

protected:
    void Update() override {
        if (GetTime().FrameCount() != askAtFrame) return;
        MetaServices* services = MetaServices::Instance();
        available = services->IsRewardedVideoAvailable();
        if (!available) return;
        services->Kit()->RewardedVideoButtonShown("GameOver_Respawn");
        askedInFrame = GetTime().FrameCount();
        services->ShowRewardedVideo(
            [this](bool ok) {
                answer = ok;
                answeredInFrame = GetTime().FrameCount();
            },
            "GameOver_Respawn");
    }
};

class RewardedSessionTest : public PublisherFixture {
protected:
    RewardButton* AddButton(uint64_t frame) {
        auto* button = scene.CreateObject("GameOver")->AddComponent<RewardButton>();
        button->askAtFrame = frame;
        return button;
    }
};

TEST_F(RewardedSessionTest, ARewardedVideoAnswersInTheFrameAfterTheRequest) {
    Start();
    RewardButton* button = AddButton(5);
    // Requests made while the game is paused (the game-over screen stops time) are answered too.
    scene.GetTime().SetTimeScale(0);
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_TRUE(button->available);
    EXPECT_EQ(button->askedInFrame, 5u);
    EXPECT_FALSE(button->answer.has_value()) << "no answer in the frame that asked";
    EXPECT_EQ(kit->PendingCallbackCount(), 1u);
    Frame();
    ASSERT_TRUE(button->answer.has_value());
    EXPECT_TRUE(*button->answer);
    EXPECT_EQ(*button->answeredInFrame, 6u);

    // The session as written down, in order.
    std::vector<std::string> events;
    for (const auto& line : AnalyticsLines())
        events.push_back(line["event"]);
    EXPECT_EQ(events, (std::vector<std::string>{"build_version", "initialized", "rewarded_button_shown",
                                                "rewarded_requested", "rewarded_completed"}));
    const auto completed = Events("rewarded_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["placement"], "GameOver_Respawn");
    EXPECT_EQ(completed[0]["frame"], 5);
}

TEST_F(RewardedSessionTest, AFailingKitAnswersFalseOneFrameLater) {
    Start("", [](Wavecity::LocalKitSettings& s) { s.rewardedSucceeds = false; });
    RewardButton* button = AddButton(3);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FALSE(button->answer.has_value());
    Frame();
    ASSERT_TRUE(button->answer.has_value());
    EXPECT_FALSE(*button->answer);
    EXPECT_EQ(Events("rewarded_failed").size(), 1u);
}

TEST_F(RewardedSessionTest, WithNoVideoThereIsNothingToOffer) {
    Start("", [](Wavecity::LocalKitSettings& s) { s.rewardedAvailable = false; });
    RewardButton* button = AddButton(2);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_FALSE(button->available);
    // A caller that asks anyway still gets its answer, a refusal.
    std::optional<bool> answer;
    meta->ShowRewardedVideo([&](bool ok) { answer = ok; }, "DoubleIdle");
    EXPECT_FALSE(answer.has_value());
    Frame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(RewardedSessionTest, TheKitReportsItsInitializationAFrameAfterItStarts) {
    Start();
    int raised = 0;
    Engine::Subscription s =
        kit->onInitializationFinished.Subscribe([&](bool ok) { raised += ok ? 1 : 100; });
    EXPECT_FALSE(kit->IsInitialized());
    Frame();
    EXPECT_TRUE(kit->IsInitialized());
    Frame();
    EXPECT_EQ(raised, 1);
}

// ---- With the interface on screen

class BonusScreenTest : public RewardedSessionTest {
protected:
    void SetUp() override {
        canvas.SetScreenSize(540, 960);
        Start("", [](Wavecity::LocalKitSettings& s) {
            s.interactive = true;
            s.rewardedSeconds = 3;
        });
        kit->SetCanvas(&canvas);
    }
    // The canvas goes before the scene that holds the kit.
    void TearDown() override { kit->SetCanvas(nullptr); }
    bool ScreenShown() {
        Engine::Widget* screen = canvas.Find("PublisherBonusScreen");
        return screen && screen->ActiveInHierarchy();
    }
    std::string Countdown() {
        auto* text = canvas.FindAs<Engine::TextWidget>("PublisherBonusScreen/Countdown");
        return text ? text->Text() : "";
    }
    Engine::Canvas canvas;
};

TEST_F(BonusScreenTest, TheVideoIsABonusScreenThatCountsDownInRealTime) {
    scene.GetTime().SetTimeScale(0);
    std::optional<bool> answer;
    meta->ShowRewardedVideo([&](bool ok) { answer = ok; }, "Victory_Multiply");
    ASSERT_TRUE(ScreenShown());
    EXPECT_EQ(kit->ShowingScreen(), LocalPublisherKit::Screen::Rewarded);
    EXPECT_EQ(Countdown(), "3");
    EXPECT_FALSE(meta->IsRewardedVideoAvailable()) << "one video at a time";
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_EQ(Countdown(), "2");
    EXPECT_FALSE(answer.has_value());
    for (int i = 0; i < 95; ++i)
        Frame();
    EXPECT_FALSE(ScreenShown());
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
}

TEST_F(BonusScreenTest, ClosingTheScreenEarlyEarnsNothing) {
    std::optional<bool> answer;
    meta->ShowRewardedVideo([&](bool ok) { answer = ok; }, "chest_room_more_unlocks");
    Frame();
    Engine::Widget* close = canvas.Find("PublisherBonusScreen/Close");
    ASSERT_NE(close, nullptr);
    close->Click();
    EXPECT_FALSE(ScreenShown());
    EXPECT_FALSE(answer.has_value());
    Frame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_EQ(canvas.Find("PublisherBonusScreen"), nullptr) << "freed once its click is over";
    ASSERT_EQ(Events("rewarded_failed").size(), 1u);
    EXPECT_EQ(Events("rewarded_failed")[0]["reason"], "closed");
}

} // namespace
} // namespace PublisherTest
