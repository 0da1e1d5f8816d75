/*
 * Holds a looping shot sound for as long as the arm weapons keep firing, drifting its pitch
 * between two bounds and letting the loop run out after stopDelay without a shot.
 */
#include "player/PlayerShotSound.h"

#include "engine/scene/Scene.h"
#include "player/Player.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/random/EngineRandom.h"

namespace Wavecity {

void PlayerShotSound::VisitFields(Engine::FieldVisitor& v) {
    v.Field("player", player);
    v.Field("audioSource", audioSource);
    v.Field("stopDelay", stopDelay);
    v.Field("pitchMin", pitchMin);
    v.Field("pitchMax", pitchMax);
    v.Field("pitchSpeed", pitchSpeed);
}

void PlayerShotSound::Update() {
    Tick(LatestArmShot());
}

void PlayerShotSound::Tick(double lastShot) {
    Toolkit::AudioSource* source = audioSource.Get();
    if (!source) return;
    if (GetTime().UnscaledNow() - lastShot >= stopDelay) {
        // The current loop ends by itself.
        if (source->IsPlaying()) source->SetLoop(false);
        return;
    }
    if (!source->IsPlaying()) {
        source->Play();
    } else {
        float pitch = source->pitch + pitchDir * pitchSpeed * GetTime().DeltaTime();
        // With a maximum of 1.1, a step from 1.09 to 1.11 reverses the drift and draws a new pitch
        // within the bounds.
        if (pitch > pitchMax || pitch < pitchMin) {
            pitchDir = -pitchDir;
            pitch = Toolkit::EngineRandom::MinMax(pitchMin, pitchMax);
        }
        source->SetPitch(pitch);
    }
    // Set again on each firing frame, so a shot during the fading last loop resumes looping.
    source->SetLoop(true);
}

} // namespace Wavecity
