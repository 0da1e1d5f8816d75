/*
 * Feeds the inherited mixer to an SDL audio device. Create opens the device and starts it, after
 * which SDL calls Callback on its own thread, while Lock and Unlock hold that thread off during
 * changes from the game.
 */
#include "engine/sdl/SdlAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace Engine {

std::unique_ptr<SdlAudio> SdlAudio::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no sound: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = audio.get();
    // With no format changes allowed, SDL converts to the hardware itself, so Callback can rely on
    // stereo floats.
    audio->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio->device) {
        Log::Warning("no sound device: {}", SDL_GetError());
        // The device id is still 0, so the destructor will not release the subsystem a second
        // time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(audio->device, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Lock() const {
    if (device) SDL_LockAudioDevice(device);
}

void SdlAudio::Unlock() const {
    if (device) SDL_UnlockAudioDevice(device);
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes) {
    // SDL holds the device lock while it calls this.
    auto* audio = static_cast<SdlAudio*>(self);
    // A stereo float frame takes 8 bytes, so a 4096-byte buffer asks for 512 frames.
    audio->mixer.Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

} // namespace Engine
