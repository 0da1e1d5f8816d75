#pragma once
// Sound through an SDL2 audio device: the mixer runs on SDL's audio thread, every call from the game
// takes the device's lock.
#include "engine/audio/IAudio.h"

#include <memory>

namespace Engine {

class SdlAudio final : public MixerAudio {
public:
    // Nothing (and the reason logged) when there is no audio device.
    static std::unique_ptr<SdlAudio> Create();
    ~SdlAudio() override;
    void Update(float) override {}

protected:
    void Lock() const override;
    void Unlock() const override;

private:
    SdlAudio() = default;
    static void Callback(void* self, uint8_t* stream, int bytes);
    uint32_t device = 0;
};

} // namespace Engine
