#pragma once
// Sound on and off per mixer group, and the music: one current track, changed at once (PlayMusic) or
// by a cross-fade. Holds the audio device that every AudioSource of the scene plays through.
#include "engine/audio/IAudio.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/features/UniqueInstance.h"

namespace Toolkit {

class AudioManager : public UniqueInstance<AudioManager> {
    WAVECITY_COMPONENT(AudioManager)
public:
    // Volume of a switched-on group, and of a switched-off one.
    static constexpr float OnDb = 0;
    static constexpr float OffDb = -100;

    // The game's mixer (set by the application; not owned). Without one every call is silent.
    Engine::IAudio* mixer = nullptr;
    // The groups the two switches drive.
    Engine::MixerGroup sfxGroup = Engine::MixerGroup::Effects;
    Engine::MixerGroup musicGroup = Engine::MixerGroup::Music;
    Engine::ComponentHandle<AudioSource> currentMusicSource;

    // The device of the registered manager, or null.
    static Engine::IAudio* Device();

    // Master, then music, then effects.
    void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
    // Pauses or resumes every sound.
    void SetMasterEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void SetSFXEnabled(bool enabled);

    // Stops what plays (a cross-fade included) and plays `source` at full volume.
    void PlayMusic(AudioSource* source);
    void StopCurrentMusic();
    // Makes `newSource` current at once and fades it in over `duration` seconds of game time while
    // the previous track fades out and then stops.
    void CrossFadeMusic(AudioSource* newSource, float duration);
    bool IsCrossFading() const { return crossFade.IsRunning(); }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void CancelCrossFade();
    Engine::Routine CrossFade(Engine::ComponentHandle<AudioSource> from,
                              Engine::ComponentHandle<AudioSource> to, float duration);

    Engine::RoutineHandle crossFade;
    // The track the running cross-fade is fading out.
    Engine::ComponentHandle<AudioSource> fadingOut;
};

} // namespace Toolkit
