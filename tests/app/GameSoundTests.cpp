// The game as it is heard: a headless run's null driver hears every kind of moment of a run and the
// music of the world and the menu; the settings reach the mixer and the window; every sound the data
// names exists; a silenced game leaves no sounds waiting; closing the window saves and quits.
#include "HeadlessSession.h"
#include "app/GameHost.h"
#include "engine/app/AppRunner.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/input/NullWindow.h"
#include "engine/scene/Scene.h"
#include "meta/AppController.h"
#include "meta/AppSettings.h"
#include "meta/SavedDataController.h"
#include "run/CoreController.h"
#include "support/TempDir.h"
#include "support/TestData.h"
#include "ui/hud/Hud.h"
#include "ui/sound/GameSounds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using Engine::MixerGroup;

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetMinLevel(Engine::LogLevel::Error); }
    void TearDown() override { Engine::Log::SetMinLevel(Engine::LogLevel::Info); }

    App::Options Headless() const {
        App::Options o = TestSupport::HeadlessOptions(saves.Path(), 3);
        o.autoplay = true;
        o.seconds = 3600;
        return o;
    }

    static Engine::NullAudio& Heard(App::GameSession& session) {
        return dynamic_cast<Engine::NullAudio&>(session.Runner().Audio());
    }

    static void StepUntil(App::GameSession& session, auto done, int frames = 3000) {
        for (int i = 0; i < frames && !done(); ++i)
            ASSERT_TRUE(session.Step());
        ASSERT_TRUE(done());
    }

    static bool Playing(App::GameSession& session) {
        const Wavecity::CoreController& core = *session.Hud().core.Get();
        return core.CurrentState() == &core.GS_STARTED;
    }

    TestSupport::TempDir saves;
};

TEST_F(GameSoundTest, AShortRunIsHeardMomentByMomentWithTheMusicOfItsWorldAndOfTheMenu) {
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    const Engine::NullAudio& heard = Heard(session);
    session.Run();
    ASSERT_EQ(session.Hud().core->CurrentState(), &session.Hud().core->GS_WON);
    for (const char* clip : {"shot", "hit", "kill", "pickup", "levelup", "spin_stop", "select", "music_menu",
                             "music_world_0", "click"})
        EXPECT_GT(heard.PlayCount(clip), 0) << clip;
    EXPECT_GT(heard.PlayCount(MixerGroup::Effects), 50);
    EXPECT_GE(heard.PlayCount(MixerGroup::Music), 2);
    // The shot sound is one loop held while the weapons fire, not one sound per bullet, and kills
    // within a few hundredths of a second of each other share one sound.
    const int kills = int(session.Hud().core->AiKilledLevel);
    EXPECT_GT(heard.PlayCount("kill"), 0);
    EXPECT_LE(heard.PlayCount("kill"), kills);
}

TEST_F(GameSoundTest, TheSettingsReachTheMixerAndTheWindowAndFocusNeverUndoesTheSoundSwitch) {
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    Engine::NullAudio& audio = Heard(session);
    Wavecity::AppSettings* settings = Wavecity::AppSettings::Instance();
    ASSERT_NE(settings, nullptr);
    auto gain = [&](MixerGroup g) { return Engine::DecibelsToGain(audio.GroupVolumeDb(g)); };

    settings->SetAudioEnabled(true);
    settings->SetMusicVolume(0.5f);
    settings->SetEffectsVolume(0.25f);
    EXPECT_NEAR(gain(MixerGroup::Music), 0.5f, 1e-3);
    EXPECT_NEAR(gain(MixerGroup::Effects), 0.25f, 1e-3);
    EXPECT_FALSE(audio.Paused());
    settings->SetAudioEnabled(false);
    EXPECT_TRUE(audio.Paused());
    EXPECT_EQ(gain(MixerGroup::Music), 0);
    EXPECT_EQ(gain(MixerGroup::Effects), 0);
    // A volume changed while the sound is off waits for the switch.
    settings->SetMusicVolume(0.75f);
    EXPECT_EQ(gain(MixerGroup::Music), 0);

    // Leaving the window and coming back leaves the player's choice alone.
    auto& window = dynamic_cast<Engine::NullWindow&>(session.Runner().Window());
    window.SimulateFocus(false);
    ASSERT_TRUE(session.Step());
    EXPECT_TRUE(audio.Suspended());
    window.SimulateFocus(true);
    ASSERT_TRUE(session.Step());
    EXPECT_FALSE(audio.Suspended());
    EXPECT_TRUE(audio.Paused());
    settings->SetAudioEnabled(true);
    EXPECT_NEAR(gain(MixerGroup::Music), 0.75f, 1e-3);

    for (const auto& [name, mode] : {std::pair{"borderless", Engine::WindowMode::Borderless},
                                     std::pair{"fullscreen", Engine::WindowMode::Fullscreen},
                                     std::pair{"windowed", Engine::WindowMode::Windowed}}) {
        ASSERT_TRUE(settings->SetWindowMode(name));
        EXPECT_EQ(window.Mode(), mode) << name;
    }
    EXPECT_FALSE(settings->SetWindowMode("maximised"));
    EXPECT_EQ(window.Mode(), Engine::WindowMode::Windowed);
}

TEST_F(GameSoundTest, TheSavedWindowModeIsTheStartingOne) {
    {
        App::GameSession first(Headless());
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(Wavecity::AppSettings::Instance()->SetWindowMode("borderless"));
    }
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    EXPECT_EQ(session.Runner().Window().Mode(), Engine::WindowMode::Borderless);
}

TEST_F(GameSoundTest, ARunPlayedWithTheSoundOffLeavesNoSoundWaiting) {
    App::GameSession session(Headless());
    ASSERT_TRUE(session.Open());
    Wavecity::AppSettings::Instance()->SetAudioEnabled(false);
    Engine::NullAudio& audio = Heard(session);
    auto players = [&] {
        int n = 0;
        session.GetScene().ForEachObject(
            [&n](Engine::SceneObject& o) { n += o.Name().starts_with("SFX_") ? 1 : 0; });
        return n;
    };
    StepUntil(session, [&] { return Playing(session); });
    int most = 0;
    for (int i = 0; i < 1200; ++i) {
        ASSERT_TRUE(session.Step());
        most = std::max(most, players());
    }
    EXPECT_GT(session.Hud().core->AiKilledLevel, 0); // there were moments to be heard
    // One-shots are not kept while the sound is off (a loop, music or the shot sound, waits).
    for (const char* clip : {"hit", "kill", "pickup", "levelup"})
        EXPECT_EQ(audio.PlayCount(clip), 0) << clip;
    // Each sound asked for goes within a frame: none piles up to burst out when sound comes back.
    EXPECT_LE(most, 8);
    Wavecity::AppSettings::Instance()->SetAudioEnabled(true);
    ASSERT_TRUE(session.Step());
    EXPECT_LE(audio.PlayingCount(), 6);
}

// Every clip a template names (sound effects, players, the music lists) is a sound of data/audio.
TEST_F(GameSoundTest, EverySoundTheDataNamesExists) {
    Engine::NullAudio audio;
    ASSERT_GT(audio.LoadClipFolder(TestSupport::DataDir() / "audio"), 0);
    std::set<std::string> named;
    auto collect = [&](auto& self, const nlohmann::json& j) -> void {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                if ((key == "clip" || key == "menuMusic") && value.is_string() && !value.empty())
                    named.insert(value.template get<std::string>());
                if (key == "worldMusic")
                    for (const auto& track : value)
                        named.insert(track.template get<std::string>());
                self(self, value);
            }
        } else if (j.is_array()) {
            for (const auto& e : j)
                self(self, e);
        }
    };
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(TestSupport::DataDir() / "templates"))
        if (entry.path().extension() == ".json")
            collect(collect, nlohmann::json::parse(std::ifstream(entry.path())));
    for (const char* expected : {"shot", "hit", "kill", "boss_warning", "boss_strike", "music_menu"})
        EXPECT_TRUE(named.contains(expected)) << expected;
    for (const std::string& clip : named)
        EXPECT_TRUE(audio.FindClip(clip).IsValid()) << clip;
}

TEST_F(GameSoundTest, ClosingTheWindowInARunSavesAndGoesTheQuitButtonsWay) {
    App::Options o = Headless();
    App::GameSession session(o);
    ASSERT_TRUE(session.Open());
    StepUntil(session, [&] { return Playing(session); });
    Wavecity::SavedDataController* saved = session.App()->savedDataController.Get();
    const uint64_t writes = saved->SaveWrites();
    int exits = 0;
    session.App()->onGameExited.Subscribe(session.App(), [&] { ++exits; });
    session.Runner().Window().RequestQuit();
    EXPECT_FALSE(session.Step());
    EXPECT_EQ(exits, 1); // the run was left for the menu
    EXPECT_GT(saved->SaveWrites(), writes);
    EXPECT_TRUE(std::filesystem::exists(saves.Path() / "save.json"));
}

} // namespace
