#pragma once
// The player's device settings, kept in the save: each change is applied at once to what it drives
// (haptics, the audio groups, the on-screen stick) and saved.
#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "toolkit/features/UniqueInstance.h"

#include <string>

namespace Toolkit {
class AudioManager;
}

namespace Wavecity {

class SavedDataController;

class AppSettings : public Toolkit::UniqueInstance<AppSettings> {
    WAVECITY_COMPONENT(AppSettings)
public:
    Engine::ComponentHandle<SavedDataController> savedDataController;
    // May be left empty: then the sound settings are only stored.
    Engine::ComponentHandle<Toolkit::AudioManager> audioManager;
    Engine::Event<> OnJoystickStatusChanged;

    bool VibrationsEnabled() const;
    void SetVibrationsEnabled(bool enabled);
    bool AudioEnabled() const;
    // Master, effects and music groups follow, in that order.
    void SetAudioEnabled(bool enabled);
    bool JoystickEnabled() const;
    void SetJoystickEnabled(bool enabled);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;

private:
    SavedDataController& Saved() const;
};

} // namespace Wavecity
