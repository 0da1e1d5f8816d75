#pragma once
// Audio without a device: the mixer runs and voices move on with the frame's real time, so sounds
// end when they would have, but nothing is heard. It records every sound that started, by clip and
// by group, so that tests and headless runs can ask what a player would have heard.
#include "engine/audio/IAudio.h"

#include <array>
#include <map>
#include <string>

namespace Engine {

class NullAudio final : public MixerAudio {
public:
    VoiceId Play(ClipId clip, const PlayOptions& options) override;
    void Update(float unscaledDeltaTime) override;

    // Sounds that started (a sound refused, paused or unknown is not counted).
    int PlayCount(std::string_view clip) const;
    int PlayCount(MixerGroup group) const { return byGroup[size_t(group)]; }
    const std::map<std::string, int, std::less<>>& PlayCounts() const { return byClip; }

private:
    double pendingFrames = 0;
    std::map<std::string, int, std::less<>> byClip;
    std::array<int, 3> byGroup{};
};

} // namespace Engine
