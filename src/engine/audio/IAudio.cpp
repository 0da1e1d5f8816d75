/*
 * Fills a driver with the sounds of a folder and puts the mixer behind a lock. LoadClipFolder
 * turns .wav and .json files into clips and hands them to the virtual AddClip, so it works with
 * whatever driver it is called on. The MixerAudio methods share one shape: Lock, one step on the
 * shared mixer, Unlock, with a result copied to a local before the unlock. Lock and Unlock do
 * nothing unless a driver overrides them.
 */
#include "engine/audio/IAudio.h"

#include "engine/audio/ClipSynth.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace Engine {

int IAudio::LoadClipFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // A folder that cannot be opened sets ec and gives an end iterator, so the loop is skipped and
    // the check below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    if (ec) {
        Log::ErrorIn(folder.string(), "cannot list the sound folder: {}", ec.message());
        return 0;
    }
    // Sorted, so that clip ids come out the same on every machine.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const auto& file : files) {
        AudioClip clip;
        const std::string ext = file.extension().string();
        if (ext == ".wav") {
            if (!LoadWav(file, clip)) continue;
        } else if (ext == ".json") {
            std::ifstream in(file);
            // With exceptions off, malformed or empty input gives a discarded value, which becomes
            // the error text and keeps FromJson from running.
            const nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
            std::string error = description.is_discarded() ? "not JSON" : "";
            if (error.empty()) ClipSynth::FromJson(description, file.stem().string(), clip, error);
            if (!error.empty()) {
                Log::ErrorIn(file.string(), "bad sound description: {}", error);
                continue;
            }
        } else {
            // Other extensions are passed over without a log line. The match is case-sensitive, so
            // "a.WAV" ends here too.
            continue;
        }
        AddClip(std::move(clip));
        ++added;
    }
    return added;
}

ClipId MixerAudio::AddClip(AudioClip clip) {
    Lock();
    ClipId id = mixer.AddClip(std::move(clip));
    Unlock();
    return id;
}
// Reads take the lock as well, which is why Lock and Unlock are const.
ClipId MixerAudio::FindClip(std::string_view name) const {
    Lock();
    ClipId id = mixer.FindClip(name);
    Unlock();
    return id;
}
float MixerAudio::ClipDuration(ClipId clip) const {
    Lock();
    // The pointer leads into the mixer, so the duration is read before the unlock; a null clip
    // gives 0.
    const AudioClip* c = mixer.GetClip(clip);
    float d = c ? c->Duration() : 0;
    Unlock();
    return d;
}
VoiceId MixerAudio::Play(ClipId clip, const PlayOptions& options) {
    Lock();
    VoiceId v = mixer.Play(clip, options);
    Unlock();
    return v;
}
void MixerAudio::Stop(VoiceId voice) {
    Lock();
    mixer.Stop(voice);
    Unlock();
}
void MixerAudio::StopAll() {
    Lock();
    mixer.StopAll();
    Unlock();
}
// The answer holds for the moment of the lock: where another thread advances the mixer, the voice
// may end before the caller acts on it.
bool MixerAudio::IsPlaying(VoiceId voice) const {
    Lock();
    bool p = mixer.IsPlaying(voice);
    Unlock();
    return p;
}
void MixerAudio::SetVolume(VoiceId voice, float volume) {
    Lock();
    mixer.SetVolume(voice, volume);
    Unlock();
}
float MixerAudio::Volume(VoiceId voice) const {
    Lock();
    float v = mixer.Volume(voice);
    Unlock();
    return v;
}
void MixerAudio::SetPitch(VoiceId voice, float pitch) {
    Lock();
    mixer.SetPitch(voice, pitch);
    Unlock();
}
void MixerAudio::SetLoop(VoiceId voice, bool loop) {
    Lock();
    mixer.SetLoop(voice, loop);
    Unlock();
}
int MixerAudio::PlayingCount() const {
    Lock();
    int n = mixer.PlayingCount();
    Unlock();
    return n;
}
void MixerAudio::SetGroupVolumeDb(MixerGroup group, float db) {
    Lock();
    mixer.SetGroupVolumeDb(group, db);
    Unlock();
}
float MixerAudio::GroupVolumeDb(MixerGroup group) const {
    Lock();
    float db = mixer.GroupVolumeDb(group);
    Unlock();
    return db;
}
void MixerAudio::SetPaused(bool paused) {
    Lock();
    mixer.SetPaused(paused);
    Unlock();
}
bool MixerAudio::Paused() const {
    Lock();
    bool p = mixer.Paused();
    Unlock();
    return p;
}
void MixerAudio::SetSuspended(bool suspended) {
    Lock();
    mixer.SetSuspended(suspended);
    Unlock();
}
bool MixerAudio::Suspended() const {
    Lock();
    bool s = mixer.Suspended();
    Unlock();
    return s;
}

} // namespace Engine
