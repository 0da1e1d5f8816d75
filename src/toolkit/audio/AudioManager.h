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
    // The player's volumes of the two groups (0..1), heard while the group is switched on; a
    // switched-off group stays silent whatever its volume.
    void SetMusicVolume(float volume);
    void SetSFXVolume(float volume);
    // The decibels of a group switched on at `volume` (0 is OffDb).
    static float VolumeDb(float volume);

    // Stops what plays (a cross-fade included) and plays `source` at full volume.
    void PlayMusic(AudioSource* source);
    void StopCurrentMusic();
    // Makes `newSource` current at once and fades it in over `duration` real seconds while the
    // previous track fades out and then stops. Real time, not game time: the menus pause the game,
    // and a fade on game time would stall with both tracks half heard.
    void CrossFadeMusic(AudioSource* newSource, float duration);
    bool IsCrossFading() const { return crossFade.IsRunning(); }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void CancelCrossFade();
    Engine::Routine CrossFade(Engine::ComponentHandle<AudioSource> from,
                              Engine::ComponentHandle<AudioSource> to, float duration);

    void ApplyGroup(Engine::MixerGroup group, bool enabled, float volume);

    bool musicEnabled = true, sfxEnabled = true;
    float musicVolume = 1, sfxVolume = 1;
    Engine::RoutineHandle crossFade;
    // The track the running cross-fade is fading out.
    Engine::ComponentHandle<AudioSource> fadingOut;
};

} // namespace Toolkit
