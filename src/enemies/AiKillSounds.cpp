/*
 * Gates kill notifications by time, then plays the sound from the enemy's object at a random
 * pitch.
 */
#include "enemies/AiKillSounds.h"

#include "engine/scene/Transform.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/random/EngineRandom.h"

namespace Wavecity {

void AiKillSounds::VisitFields(Engine::FieldVisitor& v) {
    v.Field("minDelay", minDelay);
    v.Field("pitchMin", pitchMin);
    v.Field("pitchMax", pitchMax);
    v.Field("sfx", sfx);
}

void AiKillSounds::NotifyKill(Engine::Transform& at) {
    float now = float(GetTime().Now());
    // The comparison is strict, so kills in the same instant yield one sound even with minDelay 0.
    // lastShot starts at -1000 to let the first kill through.
    if (!(now - lastShot > minDelay)) return;
    if (Toolkit::SFXInstance* played = sfx.Play(&at.Object())) {
        if (Toolkit::AudioSource* source = played->audioSource.Get())
            source->SetPitch(Toolkit::EngineRandom::MinMax(pitchMin, pitchMax));
        // Outlives the enemy: moved under the enemy's parent's parent.
        Engine::Transform* parent = at.Parent();
        played->GetTransform().SetParent(parent ? parent->Parent() : nullptr, true);
    }
    ++playedCount;
    lastShot = now;
}

} // namespace Wavecity
