#pragma once
// A sound player on a scene object: one clip (by name) in one mixer group, with its volume, pitch and
// loop. It plays through the audio device of the scene's AudioManager, stops when it is switched off
// or destroyed, and reads as not playing once its sound has ended.
#include "engine/audio/IAudio.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>

namespace Toolkit {

class AudioSource : public Engine::Component {
    WAVECITY_COMPONENT(AudioSource)
public:
    std::string clip;
    Engine::MixerGroup group =
        Engine::MixerGroup::Effects; // authored as its number: 0 master, 1 music, 2 effects
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnEnable = false;

    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float v);
    float Volume() const { return volume; }
    void SetPitch(float p);
    // Also for the sound playing now: a loop let go ends at the end of its current pass.
    void SetLoop(bool l);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    Engine::VoiceId voice;
};

} // namespace Toolkit
