#pragma once
// The object that plays one sound effect, made by SFX::Play. By default it goes once its sound has
// ended (or when it is switched off). Its pitch helpers step a sound up a scale, so that a chain of
// pickups or kills rises note after note.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/audio/AudioSource.h"

#include <array>
#include <span>

namespace Toolkit {

class SFXInstance : public Engine::Component {
    WAVECITY_COMPONENT(SFXInstance)
public:
    // Semitone steps.
    static constexpr std::array<int, 7> majorScale{2, 2, 1, 2, 2, 2, 1};
    static constexpr std::array<int, 14> majorScaleMirrored{2, 2, 1, 2, 2, 2, 1, -1, -2, -2, -2, -1, -2, -2};
    static constexpr std::array<int, 7> majorScaleLoop{2, 2, 1, 2, 2, 2, -13};
    static constexpr std::array<int, 10> test{2, 2, 1, -5, 0, 2, 2, 1, 2, -7};

    bool autoDestroyOnEnd = true;
    // Found on the same object when left empty.
    Engine::ComponentHandle<AudioSource> audioSource;

    // Pitch 1.06 to the power `semitoneCount`.
    void RisingPitchShiftingSemiTone(int semitoneCount);
    // The sum of the first `count` steps of `scale` (wrapping around it) as semitones; an empty scale
    // shifts nothing.
    void RisingPitchShiftingScale(std::span<const int> scale, int count);
    static int ScaleSemitones(std::span<const int> scale, int count);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
};

} // namespace Toolkit
