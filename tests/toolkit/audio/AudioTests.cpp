// Music changes as a player hears them (a cross-fade ends with one track, whatever interrupts it),
// the sound switches, one-shot effects that clean up after themselves, and the pitch steps.
#include "engine/audio/NullAudio.h"
#include "support/TestData.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/audio/SFX.h"
#include "toolkit/audio/SFXInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace AudioTest {
namespace {

using Engine::MixerGroup;
using Engine::SceneObject;
using Toolkit::AudioManager;
using Toolkit::AudioSource;

// One step of 1/60 s, shared by the scene and the audio so that frame counts convert to seconds in
// both.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the manager against NullAudio with the game's own clips, so "music_menu", "hit" and "coin"
// are looked up in the data folder rather than made here.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() {
        audio.LoadClipFolder(TestSupport::DataDir() / "audio");
        SceneObject* root = scene.CreateObject("Audio");
        manager = root->AddComponent<AudioManager>();
        manager->mixer = &audio;
    }

    // The track loops, so when a test finds it silent the manager stopped it; the clip did not
    // simply run out.
    AudioSource* Track(const char* name) {
        SceneObject* o = scene.CreateObject(name, &manager->Object());
        auto* source = o->AddComponent<AudioSource>();
        source->clip = "music_menu";
        source->group = MixerGroup::Music;
        source->loop = true;
        return source;
    }

    // The scene ticks first, so the audio step already sees the volumes and stops that components
    // set in the same frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.Tick(kFrame);
            audio.Update(kFrame);
        }
    }

    // The tracks still heard, for messages.
    static std::string Playing(std::initializer_list<AudioSource*> tracks) {
        // Names follow the order of the list, each with a space after it, which is why the
        // expected strings read "B " and not "B".
        std::string out;
        for (AudioSource* t : tracks)
            if (t->IsPlaying()) out += t->Name() + " ";
        return out;
    }

    // Declared before the scene and therefore destroyed after it, because the manager living in
    // the scene keeps a pointer to it.
    Engine::NullAudio audio;
    Engine::Scene scene;
    AudioManager* manager = nullptr;
};

// ---- Music

struct MusicCase {
    const char* name;
    bool startWithA;  // A plays before the fade
    bool fadeToSelf;  // the fade goes from A to A
    float duration;   // of the first fade
    int framesBefore; // frames of the first fade before the interruption
    // What cuts in once framesBefore frames have passed; None lets the first fade run out.
    enum Interrupt { None, PlayMusicC, CrossFadeC } interrupt;
    const char* expectedPlaying; // once everything has settled
};

class MusicTest : public AudioFixture, public ::testing::WithParamInterface<MusicCase> {};

// Starts a fade, may cut into it, then waits for everything to settle and looks at the end state
// only. Whatever the route, one track is left, it is the manager's current one, and no fade is
// still running.
TEST_P(MusicTest, EndsWithOnlyTheLastTrackRequestedAtFullVolume) {
    const MusicCase& c = GetParam();
    AudioSource* a = Track("A");
    AudioSource* b = Track("B");
    AudioSource* cTrack = Track("C");
    if (c.startWithA) manager->PlayMusic(a);
    manager->CrossFadeMusic(c.fadeToSelf ? a : b, c.duration);
    Frames(c.framesBefore);
    if (c.interrupt == MusicCase::PlayMusicC) manager->PlayMusic(cTrack);
    if (c.interrupt == MusicCase::CrossFadeC) manager->CrossFadeMusic(cTrack, 0.5f);
    // 120 frames are two seconds, longer than the longest first fade (1 s) and the interrupting
    // one (0.5 s).
    Frames(120);
    // Comparing the whole string also catches a track left running: "A C " is not "C ".
    EXPECT_EQ(Playing({a, b, cTrack}), c.expectedPlaying);
    AudioSource* current = manager->currentMusicSource.Get();
    ASSERT_NE(current, nullptr);
    // A fade that was cut off could leave its target at a partial volume, so playing alone is not
    // enough.
    EXPECT_FLOAT_EQ(current->Volume(), 1.0f);
    EXPECT_FALSE(manager->IsCrossFading());
}

// Twenty frames cut into a one-second fade a third of the way through, when both tracks are partly
// up; zero frames put both fade requests before the first tick. The last argument turns each
// case's name into the test's name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicTest,
    ::testing::Values(
        MusicCase{"FadeCompletes", true, false, 0.5f, 0, MusicCase::None, "B "},
        MusicCase{"InterruptedByPlayMusic", true, false, 1.0f, 20, MusicCase::PlayMusicC, "C "},
        MusicCase{"InterruptedByAnotherFade", true, false, 1.0f, 20, MusicCase::CrossFadeC, "C "},
        MusicCase{"InterruptedInItsFirstFrame", true, false, 1.0f, 0, MusicCase::CrossFadeC, "C "},
        MusicCase{"NoMusicBefore", false, false, 0.5f, 0, MusicCase::None, "B "},
        MusicCase{"NoMusicBeforeThenInterrupted", false, false, 1.0f, 10, MusicCase::CrossFadeC, "C "},
        MusicCase{"IntoTheSameTrack", true, true, 0.5f, 0, MusicCase::None, "A "},
        MusicCase{"NoDuration", true, false, 0.0f, 0, MusicCase::None, "B "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, ACrossFadeMovesBothVolumesWithGameTime) {
    AudioSource* a = Track("A");
    AudioSource* b = Track("B");
    manager->PlayMusic(a);
    manager->CrossFadeMusic(b, 1.0f);
    // The target becomes the current source as soon as the fade is asked for, not when it ends.
    EXPECT_EQ(manager->currentMusicSource.Get(), b);
    // Thirty frames are half of the one-second fade. The tolerance of 0.02 leaves room for one
    // frame's step, 1/60 or about 0.017.
    Frames(30);
    EXPECT_NEAR(a->Volume(), 0.5f, 0.02f);
    EXPECT_NEAR(b->Volume(), 0.5f, 0.02f);
    EXPECT_TRUE(a->IsPlaying());
    // Makes 61 frames in all, one more than the 60 of the fade, so rounding in the summed steps
    // cannot leave it unfinished.
    Frames(31);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(b->Volume(), 1.0f);
}

TEST_F(AudioFixture, ACrossFadeEndsWhileTheGameIsPaused) {
    AudioSource* a = Track("A");
    AudioSource* b = Track("B");
    manager->PlayMusic(a);
    // With the time scale at zero, scaled time stands still, so the fade can only end if it
    // advances on unscaled frame time. The 40 frames below are about 0.67 s against a fade of 0.5
    // s.
    scene.GetTime().SetTimeScale(0); // a menu over the run
    manager->CrossFadeMusic(b, 0.5f);
    Frames(40);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(b->Volume(), 1.0f);
    EXPECT_FALSE(manager->IsCrossFading());
}

// ---- Switches

TEST_F(AudioFixture, SwitchesDriveTheListenerPauseAndTheGroupVolumes) {
    auto gain = [this](MixerGroup g) { return Engine::DecibelsToGain(audio.GroupVolumeDb(g)); };
    manager->Setup(true, false, true);
    EXPECT_FALSE(audio.Paused());
    EXPECT_EQ(gain(MixerGroup::Effects), 0.0f);
    EXPECT_EQ(gain(MixerGroup::Music), 1.0f);
    // Reverses every argument of the first call, so each reading must flip too: unpaused to
    // paused, effects from 0 to 1, music from 1 to 0.
    manager->Setup(false, true, false);
    EXPECT_TRUE(audio.Paused());
    EXPECT_EQ(gain(MixerGroup::Effects), 1.0f);
    EXPECT_EQ(gain(MixerGroup::Music), 0.0f);
}

// The mixer keeps decibels, so `gain` converts back to a linear factor, and the comparisons allow
// 1e-4 for the round trip.
TEST_F(AudioFixture, VolumesAreHeardOnlyWhileTheirGroupIsOn) {
    auto gain = [this](MixerGroup g) { return Engine::DecibelsToGain(audio.GroupVolumeDb(g)); };
    struct Case {
        bool on;
        float volume;
        float expectedGain;
    };
    for (const Case& c : {Case{true, 1, 1}, Case{true, 0.5f, 0.5f}, Case{true, 0, 0}, Case{false, 0.5f, 0},
                          Case{true, 7, 1}}) {
        manager->Setup(true, c.on, c.on);
        manager->SetMusicVolume(c.volume);
        // Half the music volume, so a mix-up of the two groups shows. For 0.5 music is heard at
        // 0.5 and effects at 0.25; for 7 both values, 7 and 3.5, are capped at 1.
        manager->SetSFXVolume(c.volume / 2);
        EXPECT_NEAR(gain(MixerGroup::Music), c.expectedGain, 1e-4) << c.on << " " << c.volume;
        EXPECT_NEAR(gain(MixerGroup::Effects), c.on ? std::min(c.volume / 2, 1.0f) : 0, 1e-4);
        // Switching back on restores the volume that was set while off.
        manager->SetMusicEnabled(true);
        // For the case that is off with volume 0.5, the gain was 0 a moment ago and must now be
        // 0.5.
        EXPECT_NEAR(gain(MixerGroup::Music), std::min(c.volume, 1.0f), 1e-4);
    }
}

// ---- One-shot effects

TEST_F(AudioFixture, AnEffectWithNeitherTemplateNorClipPlaysNothing) {
    SceneObject* parent = scene.CreateObject("Parent");
    Toolkit::SFX sfx;
    EXPECT_EQ(sfx.Play(parent), nullptr);
    // Returning null is not enough: no empty player object may be left under the parent either.
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioFixture, AnEffectPlaysUnderItsParentAndGoesWhenItsSoundEnds) {
    SceneObject* parent = scene.CreateObject("Parent");
    // Away from the origin, so that a player left at the world's origin would show a local
    // position of (-4, 0, -2) instead of zero.
    parent->GetTransform().SetPosition({4, 0, 2});
    Toolkit::SFX sfx;
    sfx.clip = "hit";
    sfx.group = "Music";
    Toolkit::SFXInstance* instance = sfx.Play(parent);
    ASSERT_NE(instance, nullptr);
    SceneObject& player = instance->Object();
    EXPECT_EQ(player.Name(), "SFX_hit");
    EXPECT_EQ(player.GetTransform().Parent(), &parent->GetTransform());
    EXPECT_EQ(player.GetTransform().LocalPosition(), Engine::Vector3::Zero());
    AudioSource* source = instance->audioSource.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->group, MixerGroup::Music);
    EXPECT_TRUE(source->IsPlaying());

    // The handle is taken while the object lives, because the references and pointers above dangle
    // once it is destroyed; the handle then tests false.
    Engine::ObjectHandle handle = player.Handle();
    // The clip's length rounded up to whole frames, plus three for noticing the end and removing
    // the object. A clip of 0.21 s would take 12.6 frames, so 13 and 3 make 16.
    const int frames = int(std::ceil(audio.ClipDuration(audio.FindClip("hit")) / kFrame)) + 3;
    Frames(frames);
    EXPECT_FALSE(handle) << "the player object goes once its sound has ended";
}

// ---- Pitch

struct ScaleCase {
    // `scale` holds the steps between neighbouring notes in semitones, `count` how many steps are
    // taken, and `semitones` the expected sum.
    const char* name;
    std::vector<int> scale;
    int count;
    int semitones;
};

class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTest, SumsTheFirstStepsWrappingAroundTheScale) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(Toolkit::SFXInstance::ScaleSemitones(c.scale, c.count), c.semitones);
}

const std::vector<int> kMajor(Toolkit::SFXInstance::majorScale.begin(),
                              Toolkit::SFXInstance::majorScale.end());
const std::vector<int> kMirrored(Toolkit::SFXInstance::majorScaleMirrored.begin(),
                                 Toolkit::SFXInstance::majorScaleMirrored.end());
const std::vector<int> kLoop(Toolkit::SFXInstance::majorScaleLoop.begin(),
                             Toolkit::SFXInstance::majorScaleLoop.end());

// Nine steps on the major scale are the seven that make 12 and then the first two again, 4 more,
// giving 16. Steps can be negative, which is how the mirrored scale returns to 0 and the loop ends
// at -2. An empty scale must give 0, as there is no length to wrap around.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleTest,
                         ::testing::Values(ScaleCase{"None", kMajor, 0, 0},
                                           ScaleCase{"ThreeSteps", kMajor, 3, 5},
                                           ScaleCase{"AnOctave", kMajor, 7, 12},
                                           ScaleCase{"Wraps", kMajor, 9, 16},
                                           ScaleCase{"MirroredComesBack", kMirrored, 14, 0},
                                           ScaleCase{"LoopFallsBackBelowTheStart", kLoop, 7, -2},
                                           ScaleCase{"EmptyScale", {}, 5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, ASemitoneStepRaisesThePitchBySixPercent) {
    SceneObject* parent = scene.CreateObject("Parent");
    Toolkit::SFX sfx;
    sfx.clip = "coin";
    Toolkit::SFXInstance* instance = sfx.Play(parent);
    instance->RisingPitchShiftingScale(Toolkit::SFXInstance::majorScale, 3);
    // Three steps of the major scale are 2 + 2 + 1 = 5 semitones, so the pitch is 1.06 to the
    // fifth, about 1.338. An equal-tempered step would give about 1.335, which the tolerance of
    // 1e-5 rejects.
    EXPECT_NEAR(instance->audioSource->pitch, std::pow(1.06f, 5.0f), 1e-5f);
}

} // namespace
} // namespace AudioTest
