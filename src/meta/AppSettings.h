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

    // The desktop game's own settings, each saved at once. Volumes are clamped to 0..1 and the
    // interface scale to 0.5..2; an unknown window mode is refused.
    float MusicVolume() const;
    void SetMusicVolume(float volume);
    float EffectsVolume() const;
    void SetEffectsVolume(float volume);
    // A language code; "" follows the device's.
    const std::string& Language() const;
    void SetLanguage(const std::string& code);
    const std::string& WindowMode() const;
    bool SetWindowMode(const std::string& mode);
    float InterfaceScale() const;
    void SetInterfaceScale(float scale);
    bool DamageNumbers() const;
    void SetDamageNumbers(bool on);
    bool ScreenShake() const;
    void SetScreenShake(bool on);
    Engine::Event<> OnDisplaySettingsChanged;

    // Sets what the saved settings drive (haptics, sound, language) from the save; done when the
    // settings wake, and earlier by a game that plays sound while it loads.
    void ApplyDeviceSettings();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;

private:
    SavedDataController& Saved() const;
    // "" follows the device's language.
    static void ApplyLanguage(const std::string& code);
};

} // namespace Wavecity
