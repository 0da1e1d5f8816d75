/*
 * Checks the audio layer without a sound device: mixing and voice lifetime, clips built from JSON
 * descriptions, and WAV reading and writing. Clips enter a player through AddClip or
 * LoadClipFolder, Play turns a clip id into a voice id, and Update or Mix moves the voices on by
 * an exact amount, so no test waits for real time. Constant-level clips make the mixed output easy
 * to predict. The synth tests go from a description to samples and measure length, level and gaps,
 * while the folder and WAV tests write to the temp directory and read back.
 */
#include "engine/audio/ClipSynth.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"
#include "support/TestData.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace Engine;

// A flat signal holds the same value in each sample, so whatever leaves the mixer is just the
// level times the gains. The sample count is truncated, not rounded.
AudioClip Tone(const char* name, float seconds, float level = 0.5f) {
    AudioClip c;
    c.name = name;
    c.samples.assign(size_t(seconds * kAudioSampleRate), level);
    return c;
}

TEST(AudioMixer, AOneShotEndsAfterItsLengthAndALoopDoesNot) {
    NullAudio audio;
    ClipId shot = audio.AddClip(Tone("shot", 0.25f));
    VoiceId once = audio.Play(shot, {});
    VoiceId loop = audio.Play(shot, {.loop = true});
    // 0.2 s is short of the 0.25 s clip and the next step brings the total to 0.3 s, so the
    // one-shot ends between the two checks while the loop wraps round.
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
    // At pitch 2 the 0.25 s clip lasts 0.125 s, which a step of 0.13 s just passes.
    audio.Update(0.13f);
    EXPECT_FALSE(audio.IsPlaying(fast));
}

TEST(AudioMixer, PausedVoicesWaitAndStaleIdsStayStopped) {
    NullAudio audio;
    ClipId c = audio.AddClip(Tone("c", 0.1f));
    VoiceId v = audio.Play(c, {});
    audio.SetPaused(true);
    // Ten times the length of the clip, so the voice would have ended here if paused time counted.
    audio.Update(1);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.SetPaused(false);
    audio.Update(1);
    EXPECT_FALSE(audio.IsPlaying(v));
    VoiceId next = audio.Play(c, {}); // may reuse the slot
    EXPECT_TRUE(audio.IsPlaying(next));
    // The old id must read as stopped even if the new voice took its slot, so an id has to
    // identify more than the slot. The volume change below must likewise miss the new voice.
    EXPECT_FALSE(audio.IsPlaying(v));
    audio.SetVolume(v, 0.1f); // harmless on a stale id
    EXPECT_FLOAT_EQ(audio.Volume(next), 1);
    // A null clip id and a clip without samples both give an invalid voice id, so callers can tell
    // that nothing started.
    EXPECT_FALSE(audio.Play(ClipId{}, {}).IsValid());
    EXPECT_FALSE(audio.Play(audio.AddClip(AudioClip{"empty", {}}), {}).IsValid());
}

TEST(AudioMixer, GroupVolumesInDecibelsScaleTheMix) {
    AudioMixer m(4);
    ClipId c = m.AddClip(Tone("c", 1, 0.5f));
    m.Play(c, {.group = MixerGroup::Music});
    // The count given to Mix is in frames and each frame takes two floats, so 4 frames fill these
    // 8. The mono clip reaches both channels at its full level.
    float out[8];
    m.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0.5f, 1e-6);
    // A gain is 10^(dB / 20), so -6.0206 dB is one half and the 0.5 signal comes out at 0.25.
    m.SetGroupVolumeDb(MixerGroup::Music, -6.0206f);
    m.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    m.SetGroupVolumeDb(MixerGroup::Effects, -100); // another group: no change
    m.Mix(out, 4);
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    m.SetGroupVolumeDb(MixerGroup::Master, -100); // off, as the audio setting does
    m.Mix(out, 4);
    // Compared exactly: -100 dB by the formula alone would leave a gain of 0.00001, so very low
    // levels have to become true silence.
    EXPECT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(DecibelsToGain(0), 1);
    // The formula would give 0.0001 here, so -80 dB must already count as off.
    EXPECT_FLOAT_EQ(DecibelsToGain(-80), 0);
}

TEST(AudioMixer, AFullMixerStealsTheOneShotNearestItsEnd) {
    AudioMixer m(2);
    ClipId longClip = m.AddClip(Tone("long", 1));
    ClipId shortClip = m.AddClip(Tone("short", 0.1f));
    VoiceId a = m.Play(longClip, {});
    VoiceId b = m.Play(shortClip, {});
    // Both voices are taken. The first has 1 s left and the second 0.1 s, so the second gives way
    // and the new sound loses the listener the least.
    VoiceId c = m.Play(longClip, {});
    EXPECT_TRUE(m.IsPlaying(a));
    EXPECT_FALSE(m.IsPlaying(b));
    EXPECT_TRUE(m.IsPlaying(c));
    // With a single voice held by a loop there is no one-shot to steal, so the new request is
    // refused.
    AudioMixer loops(1);
    ClipId l = loops.AddClip(Tone("music", 1));
    loops.Play(l, {.loop = true});
    EXPECT_FALSE(loops.Play(l, {}).IsValid()); // music is never cut for an effect
}

// Takes absolute values so that negative half-waves count too. A clip with no samples gives 0.
float Peak(const AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

TEST(ClipSynth, TheGameSoundsLoadFromDataAudibleAndTheSameEveryTime) {
    NullAudio a, b;
    const int loaded = a.LoadClipFolder(TestSupport::DataDir() / "audio");
    EXPECT_EQ(b.LoadClipFolder(TestSupport::DataDir() / "audio"), loaded);
    for (const char* name : {"shot", "hit", "kill", "pickup", "coin", "levelup", "click", "buff", "special",
                             "boss_warning", "boss_strike", "music_menu", "music_world_0"}) {
        const ClipId id = a.FindClip(name);
        // Stops the test at a missing name, because the duration check below needs a valid id.
        ASSERT_TRUE(id.IsValid()) << name;
        EXPECT_GT(a.ClipDuration(id), 0.02f) << name;
    }
    // A music track is cut to its bars, so it loops on the beat: 16 beats of half a second.
    EXPECT_NEAR(a.ClipDuration(a.FindClip("music_world_0")), 8, 1e-3);
    // A lower bound, matching the 13 names above, so more clips can be added to the data without
    // changing this test.
    EXPECT_GE(loaded, 13);
}

TEST(ClipSynth, ADescriptionBuildsItsVoicesAtTheirTimes) {
    // The flat envelope has no attack, decay or release and a sustain of 1, so a voice keeps its
    // own volume throughout. The square fills 0 to 0.1 s; the sine plays at 0.2 to 0.25 s and
    // again at 0.3 to 0.35 s, as "repeat" counts the plays in total. One envelope is shared by
    // name and the other written in place, which covers both forms.
    const nlohmann::json d = nlohmann::json::parse(R"({
        "envelopes": {"flat": [0, 0, 1, 0]},
        "voices": [{"wave": "square", "from": 100, "duration": 0.1, "volume": 0.5, "envelope": "flat"},
                   {"wave": "sine", "note": 0, "toNote": 12, "duration": 0.05, "volume": 0.9,
                    "envelope": [0, 0, 1, 0], "at": 0.2, "repeat": 2, "every": 0.1}]})");
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(ClipSynth::FromJson(d, "beep", clip, error)) << error;
    EXPECT_EQ(clip.name, "beep");
    // The last repeat starts at 0.3 s and lasts 0.05 s.
    EXPECT_NEAR(clip.Duration(), 0.35f, 1e-3);
    // There is no bounds check, so the times asked for must lie within the 0.35 s clip.
    auto at = [&](float seconds) { return clip.samples[size_t(seconds * kAudioSampleRate)]; };
    EXPECT_FLOAT_EQ(std::fabs(at(0.05f)), 0.5f); // the square wave at its full level
    EXPECT_FLOAT_EQ(at(0.15f), 0);               // the gap between the voices
    EXPECT_FLOAT_EQ(at(0.27f), 0);               // between the two repeats
    // The voices do not overlap, so the peak is that of the louder one. The tolerance allows for
    // samples that miss the crest of the sine.
    EXPECT_NEAR(Peak(clip), 0.9f, 0.01f);
    AudioClip again;
    ASSERT_TRUE(ClipSynth::FromJson(d, "beep", again, error));
    // Exact equality on purpose: building the same description twice must give identical samples.
    EXPECT_EQ(clip.samples, again.samples);

    // "length" pads (or cuts) the clip, so a loop ends on its bar; loud voices are clamped.
    const nlohmann::json padded = nlohmann::json::parse(
        R"({"length": 1, "voices": [{"wave": "noise", "from": 8000, "duration": 0.1, "volume": 3}]})");
    // The clip still holds the beep from above, so the exact size below also shows that old
    // samples are replaced, not added to.
    ASSERT_TRUE(ClipSynth::FromJson(padded, "hiss", clip, error)) << error;
    EXPECT_EQ(clip.samples.size(), size_t(kAudioSampleRate));
    EXPECT_LE(Peak(clip), 1);
    // Clamping has to leave a loud sound, not silence it.
    EXPECT_GT(Peak(clip), 0.5f);
}

TEST(ClipSynth, ABrokenDescriptionSaysWhatIsWrong) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each description breaks one rule and leaves the other fields to their defaults. The last one
    // fails inside the JSON library, whose type error must come back as an ordinary message and
    // not escape as an exception.
    const Case cases[] = {
        {R"({})", "voices"},
        {R"({"voices": []})", "at least one voice"},
        {R"({"voices": [{"wave": "organ"}]})", "unknown wave \"organ\""},
        {R"({"voices": [{"envelope": "pluck"}]})", "no envelope named \"pluck\""},
        {R"({"voices": [{"envelope": [0, 0, 1]}]})", "[attack, decay, sustain, release]"},
        {R"({"voices": [{"envelope": [0, 0, 2, 0]}]})", "sustain is 0..1"},
        {R"({"voices": [{"from": 0}]})", "above 0 Hz"},
        {R"({"voices": [{"duration": 0}]})", "duration must be above 0"},
        {R"({"voices": [{"at": -1}]})", "0 s or later"},
        {R"({"voices": [{"repeat": 0}]})", "repeats at least once"},
        {R"({"length": 0, "voices": [{}]})", "\"length\" must be above 0"},
        {R"({"voices": [{"duration": "long"}]})", "type must be number"},
    };
    for (const Case& c : cases) {
        AudioClip clip;
        clip.name = "untouched";
        std::string error;
        EXPECT_FALSE(ClipSynth::FromJson(nlohmann::json::parse(c.json), "x", clip, error)) << c.json;
        // Matches a part of the message, so the words around it may change as long as the cause is
        // still named.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " gave: " << error;
        // A failed parse must leave the caller's clip as it was.
        EXPECT_EQ(clip.name, "untouched") << c.json;
    }
}

TEST(ClipSynth, AFolderLoadsDescriptionsAndWavFilesAndSkipsBrokenOnes) {
    // The process id keeps test runs that overlap from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("wavecity_clips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is loaded.
    auto write = [&](const char* name, const char* text) { std::ofstream(folder / name) << text; };
    write("tone.json", R"({"voices": [{"duration": 0.1}]})");
    write("broken.json", R"({"voices": [{"wave": "organ"}]})");
    write("junk.json", "not json");
    write("notes.txt", "ignored");
    AudioClip beep;
    beep.name = "beep";
    ClipSynth::Render(beep.samples, {ClipSynth::Wave::Sine, 440, 440, 0.05f, 0.5f, {}});
    ASSERT_TRUE(SaveWav(folder / "beep.wav", beep));
    NullAudio audio;
    {
        LogCapture log;
        // Of the five files, the tone and the WAV load, the two bad JSON files log an error apiece
        // and the text file is passed over without one. A broken file must not stop the rest.
        EXPECT_EQ(audio.LoadClipFolder(folder), 2);
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_NEAR(audio.ClipDuration(audio.FindClip("tone")), 0.1f, 1e-3);
    EXPECT_NEAR(audio.ClipDuration(audio.FindClip("beep")), 0.05f, 1e-3);
    EXPECT_FALSE(audio.FindClip("broken").IsValid());
    std::filesystem::remove_all(folder);
    // A fresh capture, so the count covers just the missing folder: no clips and one error.
    LogCapture log;
    EXPECT_EQ(audio.LoadClipFolder(folder), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(NullAudio, RecordsTheSoundsThatStartedByClipAndGroup) {
    NullAudio audio;
    const ClipId shot = audio.AddClip(Tone("shot", 0.1f)), music = audio.AddClip(Tone("music", 1));
    audio.Play(shot, {});
    audio.Play(shot, {});
    audio.Play(music, {.group = MixerGroup::Music, .loop = true});
    audio.Play(ClipId{}, {}); // unknown: nothing started
    // Counts starts, not voices still sounding, so two plays of the same clip make 2.
    EXPECT_EQ(audio.PlayCount("shot"), 2);
    EXPECT_EQ(audio.PlayCount("music"), 1);
    EXPECT_EQ(audio.PlayCount("none"), 0);
    EXPECT_EQ(audio.PlayCount(MixerGroup::Effects), 2);
    EXPECT_EQ(audio.PlayCount(MixerGroup::Music), 1);
    // A one-shot started while the sound is off is dropped, and not heard later.
    audio.SetPaused(true);
    EXPECT_FALSE(audio.Play(shot, {}).IsValid());
    EXPECT_EQ(audio.PlayCount("shot"), 2);
}

TEST(WavFile, RoundTripsAndResamplesAndRejectsJunk) {
    AudioClip clip;
    clip.name = "beep";
    ClipSynth::Render(clip.samples, {ClipSynth::Wave::Sine, 440, 440, 0.05f, 0.5f, {}});
    auto path = std::filesystem::temp_directory_path() / "wavecity_audio_test.wav";
    ASSERT_TRUE(SaveWav(path, clip));
    AudioClip back;
    ASSERT_TRUE(LoadWav(path, back));
    // The name comes from the file name without its extension; the "beep" set above is not kept in
    // the file.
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
    // The RIFF size field is left at 0, so the decoder must not rely on it. The rate bytes 0xC0
    // 0x5D are little-endian 0x5DC0, or 24000.
    ASSERT_TRUE(DecodeWav(wav, small, error)) << error;
    // Four data bytes are two stereo frames, and doubling the rate makes them 4 samples. Asserted
    // because the next line indexes the vector.
    ASSERT_EQ(small.samples.size(), 4u);
    // 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) / 128, about 0.992, in
    // both channels and in their average.
    EXPECT_NEAR(small.samples[0], 127.0f / 128, 1e-3);

    // Decoding reports through the error string, while loading a file reports through the log,
    // hence the capture for the last check.
    LogCapture log;
    std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_FALSE(DecodeWav(junk, small, error));
    EXPECT_EQ(error, "no format chunk");
    // The format tag sits at byte 20, after the 12-byte RIFF header and the 8-byte header of the
    // format chunk.
    wav[20] = 2; // ADPCM
    EXPECT_FALSE(DecodeWav(wav, small, error));
    EXPECT_NE(error.find("unsupported"), std::string::npos);
    EXPECT_FALSE(LoadWav("/nonexistent/sound.wav", small));
    EXPECT_TRUE(log.Contains("cannot read sound file"));
}

} // namespace
