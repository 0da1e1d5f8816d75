// The character's shot sound as a player hears it: one loop held while the arms keep firing, whose
// pitch wanders between its bounds, let go to end its current pass once they stop.
#include "engine/audio/NullAudio.h"
#include "engine/scene/Scene.h"
#include "player/PlayerShotSound.h"
#include "support/TestData.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/AudioSource.h"
#include "weapons/Weapon.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ShotSoundTest : public ::testing::Test {
protected:
    ShotSoundTest() {
        audio.LoadClipFolder(TestSupport::DataDir() / "audio");
        scene.CreateObject("Audio")->AddComponent<Toolkit::AudioManager>()->mixer = &audio;
        Engine::SceneObject* player = scene.CreateObject("Player");
        source = player->AddComponent<Toolkit::AudioSource>();
        source->clip = "shot";
        sound = player->AddComponent<Wavecity::PlayerShotSound>();
        sound->audioSource = Engine::HandleOf(source);
        // Without a character its own update would hear no shots: the test gives them instead.
        sound->SetEnabled(false);
    }

    // `n` frames, firing on each or not.
    void Frames(int n, bool firing) {
        for (int i = 0; i < n; ++i) {
            scene.Tick(kFrame);
            audio.Update(kFrame);
            sound->Tick(firing ? scene.GetTime().UnscaledNow() : Wavecity::Weapon::kNever);
        }
    }

    Engine::NullAudio audio;
    Engine::Scene scene;
    Toolkit::AudioSource* source = nullptr;
    Wavecity::PlayerShotSound* sound = nullptr;
};

TEST_F(ShotSoundTest, OneLoopPlaysWhileFiringAndEndsOnceTheShotsStop) {
    Frames(120, true);
    EXPECT_TRUE(source->IsPlaying());
    // Two seconds of fire are one sound, not a new one every pass of the clip.
    EXPECT_EQ(audio.PlayCount("shot"), 1);
    EXPECT_GE(source->pitch, sound->pitchMin);
    EXPECT_LE(source->pitch, sound->pitchMax);
    // Let go: the pass under way ends, and the loop with it.
    const float stopAfter = sound->stopDelay + audio.ClipDuration(audio.FindClip("shot")) + 0.05f;
    Frames(int(stopAfter / kFrame) + 1, false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio.PlayingCount(), 0);
    // Firing again starts it again.
    Frames(2, true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio.PlayCount("shot"), 2);
}

} // namespace
