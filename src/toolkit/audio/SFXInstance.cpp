/*
 * Watches the AudioSource of one sound effect and destroys the whole object when it falls silent,
 * and computes pitch from semitone steps.
 */
#include "toolkit/audio/SFXInstance.h"

#include <cmath>

namespace Toolkit {

void SFXInstance::VisitFields(Engine::FieldVisitor& v) {
    v.Field("autoDestroyOnEnd", autoDestroyOnEnd);
    v.Field("audioSource", audioSource);
}

void SFXInstance::Awake() {
    if (!audioSource) audioSource = Engine::HandleOf(GetComponent<AudioSource>());
}

void SFXInstance::Update() {
    if (!autoDestroyOnEnd) return;
    AudioSource* source = audioSource.Get();
    // A source that was destroyed counts as ended, so the player does not linger.
    if (!source || !source->IsPlaying()) Object().Destroy();
}

void SFXInstance::OnDisable() {
    if (autoDestroyOnEnd) Object().Destroy();
}

void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
    // The pitch is set from 1, not multiplied onto the current one: 0 gives 1, and 12 gives about
    // 2.01, roughly an octave.
    if (AudioSource* source = audioSource.Get()) source->SetPitch(std::pow(1.06f, float(semitoneCount)));
}

// With majorScale, count 3 gives 2 + 2 + 1 = 5, and count 8 wraps to 12 + 2 = 14. A zero or
// negative count gives 0.
int SFXInstance::ScaleSemitones(std::span<const int> scale, int count) {
    if (scale.empty()) return 0;
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += scale[size_t(i) % scale.size()];
    return sum;
}

void SFXInstance::RisingPitchShiftingScale(std::span<const int> scale, int count) {
    RisingPitchShiftingSemiTone(ScaleSemitones(scale, count));
}

} // namespace Toolkit
