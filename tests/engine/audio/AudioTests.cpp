/*
 * Tests sound playback, the built-in synthesized clips and WAV reading and writing without a sound
 * device. Time moves only when a test calls Update or Mix, so voice lengths are checked with exact
 * steps and no waiting. Most mixer tests use clips of one constant level, which makes the expected
 * output simple arithmetic.
 */
#include "engine/audio/ClipSynth.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace Engine;

// Fills the clip with a constant instead of a wave, so each mixed sample is just the level times
// the gains. The length is seconds times the sample rate, cut to a whole number.
AudioClip Tone(const char* name, float seconds, float level = 0.5f) {
    AudioClip c;
    c.name = name;
    c.samples.assign(size_t(seconds * kAudioSampleRate), level);
    return c;
}

// The clip lasts 0.25 s: after 0.2 s both voices still play, and after 0.3 s only the loop does.
TEST(AudioMixer, AOneShotEndsAfterItsLengthAndALoopDoesNot) {
    NullAudio audio;
    ClipId shot = audio.AddClip(Tone("shot", 0.25f));
    VoiceId once = audio.Play(shot, {});
    VoiceId loop = audio.Play(shot, {.loop = true});
    audio.Update(0.2f);
    EXPECT_TRUE(audio.IsPlaying(once));
    audio.Update(0.1f);
    EXPECT_FALSE(audio.IsPlaying(once));
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.PlayingCount(), 0);
    // Twice the pitch, half the time.
    VoiceId fast = audio.Play(shot, {.pitch = 2});
    // At pitch 2 the clip takes 0.125 s, just under this step.
    audio.Update(0.13f);
    EXPECT_FALSE(audio.IsPlaying(fast));
}

TEST(AudioMixer, PausedVoicesWaitAndStaleIdsStayStopped) {
    NullAudio audio;
    ClipId c = audio.AddClip(Tone("c", 0.1f));
    VoiceId v = audio.Play(c, {});
    audio.SetPaused(true);
    // Ten times the clip's length, yet the voice survives because paused time does not count.
    audio.Update(1);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.SetPaused(false);
    audio.Update(1);
    EXPECT_FALSE(audio.IsPlaying(v));
    VoiceId next = audio.Play(c, {}); // may reuse the slot
    EXPECT_TRUE(audio.IsPlaying(next));
    // Even if the new voice took over the old slot, the old id must not come back to life or reach
    // the new voice's volume.
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.SetVolume(v, 0.1f); // harmless on a stale id
    EXPECT_FLOAT_EQ(audio.Volume(next), 1);
    EXPECT_FALSE(audio.Play(ClipId{}, {}).IsValid());
    // A clip without samples gives no voice, just like an invalid clip id.
    EXPECT_FALSE(audio.Play(audio.AddClip(AudioClip{"empty", {}}), {}).IsValid());
}

TEST(AudioMixer, GroupVolumesInDecibelsScaleTheMix) {
    AudioMixer m(4);
    ClipId c = m.AddClip(Tone("c", 1, 0.5f));
    m.Play(c, {.group = MixerGroup::Music});
    // Four frames of two channels, left and right interleaved, make 8 floats.
    float out[8];
    m.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0.5f, 1e-6);
    // A gain of 10^(-6.0206 / 20) is about 0.5, so the level of 0.5 comes out as 0.25.
    m.SetGroupVolumeDb(MixerGroup::Music, -6.0206f);
    m.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    m.SetGroupVolumeDb(MixerGroup::Effects, -100); // another group: no change
    m.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    m.SetGroupVolumeDb(MixerGroup::Master, -100); // off, as the audio setting does
    m.Mix(out, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(DecibelsToGain(0), 1);
    // The plain formula would give 0.0001 at -80 dB; the bottom of the scale is full silence
    // instead.
    EXPECT_FLOAT_EQ(DecibelsToGain(-80), 0);
}

// With room for two voices, the third Play has to end one. The short clip has 0.1 s left and the
// long one a full second, so b gives way.
TEST(AudioMixer, AFullMixerStealsTheOneShotNearestItsEnd) {
    AudioMixer m(2);
    ClipId longClip = m.AddClip(Tone("long", 1));
    ClipId shortClip = m.AddClip(Tone("short", 0.1f));
    VoiceId a = m.Play(longClip, {});
    VoiceId b = m.Play(shortClip, {});
    VoiceId c = m.Play(longClip, {});
    EXPECT_TRUE(m.IsPlaying(a));
    EXPECT_FALSE(m.IsPlaying(b));
    EXPECT_TRUE(m.IsPlaying(c));
    AudioMixer loops(1);
    ClipId l = loops.AddClip(Tone("music", 1));
    loops.Play(l, {.loop = true});
    // The only voice is a loop, which may not be stolen, so Play returns an invalid id.
    EXPECT_FALSE(loops.Play(l, {}).IsValid()); // music is never cut for an effect
}

TEST(ClipSynth, StockClipsAreThereAudibleAndTheSameEveryTime) {
    auto a = ClipSynth::StockClips();
    auto b = ClipSynth::StockClips();
    ASSERT_EQ(a.size(), b.size());
    for (const char* name :
         {"shot", "hit", "kill", "pickup", "coin", "levelup", "click", "hurt", "explosion", "music_loop"}) {
        auto it = std::find_if(a.begin(), a.end(), [&](const AudioClip& c) { return c.name == name; });
        ASSERT_NE(it, a.end()) << name;
        float peak = 0;
        for (float s : it->samples)
            peak = std::max(peak, std::fabs(s));
        // The peak must be loud enough to hear and must stay within full scale.
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1) << name;
    }
    // Samples are compared exactly, so the synthesis may not depend on time or an unseeded random
    // source.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].samples, b[i].samples) << a[i].name;
    NullAudio audio;
    audio.AddStockClips();
    EXPECT_NEAR(audio.ClipDuration(audio.FindClip("music_loop")), 8, 1e-3);
}

TEST(WavFile, RoundTripsAndResamplesAndRejectsJunk) {
    AudioClip clip;
    clip.name = "beep";
    ClipSynth::Render(clip.samples, {ClipSynth::Wave::Sine, 440, 440, 0.05f, 0.5f, {}});
    auto path = std::filesystem::temp_directory_path() / "wavecity_audio_test.wav";
    ASSERT_TRUE(SaveWav(path, clip));
    AudioClip back;
    ASSERT_TRUE(LoadWav(path, back));
    // The name comes from the file name without its extension, not from the clip that was saved.
    EXPECT_EQ(back.name, "wavecity_audio_test");
    ASSERT_EQ(back.samples.size(), clip.samples.size());
    for (size_t i = 0; i < clip.samples.size(); i += 97)
        EXPECT_NEAR(back.samples[i], clip.samples[i], 1e-4);

    // 8-bit stereo at 24 kHz: averaged to mono, twice as many samples.
    std::vector<uint8_t> wav = {'R',  'I',  'F', 'F', 0,    0,    0, 0, 'W', 'A', 'V', 'E',
                                'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   2,   0,
                                0xC0, 0x5D, 0,   0,   0x80, 0xBB, 0, 0, 2,   0,   8,   0,
                                'd',  'a',  't', 'a', 4,    0,    0, 0, 255, 255, 128, 128};
    AudioClip small;
    std::string error;
    ASSERT_TRUE(DecodeWav(wav, small, error)) << error;
    ASSERT_EQ(small.samples.size(), 4u);
    // 8-bit WAV samples are unsigned with silence at 128, so 255 becomes (255 - 128) / 128.
    EXPECT_NEAR(small.samples[0], 127.0f / 128, 1e-3);

    LogCapture log;
    std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_FALSE(DecodeWav(junk, small, error));
    // DecodeWav explains a failure through its error string, whereas LoadWav, which has no such
    // parameter, writes to the log.
    EXPECT_EQ(error, "no format chunk");
    // Changes the format tag alone, so the buffer that decoded above is now refused for its
    // encoding.
    wav[20] = 2; // ADPCM
    EXPECT_FALSE(DecodeWav(wav, small, error));
    EXPECT_NE(error.find("unsupported"), std::string::npos);
    EXPECT_FALSE(LoadWav("/nonexistent/sound.wav", small));
    EXPECT_TRUE(log.Contains("cannot read sound file"));
}

} // namespace
