/*
 * Passes the player's device settings between the saved record and what they drive. Getters read
 * the record afresh through Saved(), so this class keeps no copy that could go stale. Setters
 * write the record, save it and, where something depends on the value, push it on to haptics,
 * audio or localization, or raise an event. ApplyDeviceSettings goes the other way, laying the
 * stored values on those systems without saving.
 */
#include "meta/AppSettings.h"

#include "meta/SavedDataController.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/VibrationManager.h"
#include "toolkit/localization/LocalizationManager.h"

#include <algorithm>
#include <stdexcept>

namespace Wavecity {

void AppSettings::VisitFields(Engine::FieldVisitor& v) {
    v.Field("savedDataController", savedDataController);
    v.Field("audioManager", audioManager);
}

// Getters and setters reach the save through here, so using one before the handle is set throws
// instead of dereferencing null.
SavedDataController& AppSettings::Saved() const {
    SavedDataController* saved = savedDataController.Get();
    if (!saved) throw std::logic_error("AppSettings: no saved data controller is set");
    return *saved;
}

void AppSettings::AwakeInstance() {
    ApplyDeviceSettings();
}

void AppSettings::ApplyDeviceSettings() {
    // Tested before Saved(), which would throw: waking without a save leaves haptics, sound and
    // language as they are.
    if (!savedDataController) return;
    const SavedData& data = Saved().GetSavedData();
    Toolkit::VibrationManager::Enabled = data.vibrationEnabled;
    if (Toolkit::AudioManager* audio = audioManager.Get()) {
        audio->SetMusicVolume(data.musicVolume);
        audio->SetSFXVolume(data.effectsVolume);
        audio->Setup(data.audioEnabled, data.audioEnabled, data.audioEnabled);
    }
    ApplyLanguage(data.language);
}

void AppSettings::ApplyLanguage(const std::string& code) {
    Toolkit::LocalizationManager* texts = Toolkit::LocalizationManager::Instance();
    // Without a localization manager the chosen language is still stored, and a later
    // ApplyDeviceSettings can apply it.
    if (!texts) return;
    texts->SetLanguage(code.empty() ? Toolkit::SystemLanguage::Undetermined
                                    : Toolkit::LanguageFromCode(code));
}

bool AppSettings::VibrationsEnabled() const {
    return Saved().GetSavedData().vibrationEnabled;
}

void AppSettings::SetVibrationsEnabled(bool enabled) {
    Toolkit::VibrationManager::Enabled = enabled;
    Saved().GetSavedData().vibrationEnabled = enabled;
    Saved().SaveData();
}

bool AppSettings::AudioEnabled() const {
    return Saved().GetSavedData().audioEnabled;
}

void AppSettings::SetAudioEnabled(bool enabled) {
    if (Toolkit::AudioManager* audio = audioManager.Get()) {
        audio->SetMasterEnabled(enabled);
        audio->SetSFXEnabled(enabled);
        audio->SetMusicEnabled(enabled);
    }
    Saved().GetSavedData().audioEnabled = enabled;
    Saved().SaveData();
}

bool AppSettings::JoystickEnabled() const {
    return Saved().GetSavedData().joystickEnabled;
}

void AppSettings::SetJoystickEnabled(bool enabled) {
    Saved().GetSavedData().joystickEnabled = enabled;
    Saved().SaveData();
    // Raised last, so a listener that calls JoystickEnabled() already gets the new value.
    OnJoystickStatusChanged.Raise();
}

float AppSettings::MusicVolume() const {
    return Saved().GetSavedData().musicVolume;
}

void AppSettings::SetMusicVolume(float volume) {
    Saved().GetSavedData().musicVolume = std::clamp(volume, 0.0f, 1.0f);
    // Sends the stored volume, not the argument, so audio gets the clamped one: 1.4 is saved and
    // passed on as 1.0.
    if (Toolkit::AudioManager* audio = audioManager.Get()) audio->SetMusicVolume(MusicVolume());
    Saved().SaveData();
}

float AppSettings::EffectsVolume() const {
    return Saved().GetSavedData().effectsVolume;
}

void AppSettings::SetEffectsVolume(float volume) {
    Saved().GetSavedData().effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (Toolkit::AudioManager* audio = audioManager.Get()) audio->SetSFXVolume(EffectsVolume());
    Saved().SaveData();
}

const std::string& AppSettings::Language() const {
    return Saved().GetSavedData().language;
}

void AppSettings::SetLanguage(const std::string& code) {
    Saved().GetSavedData().language = code;
    Saved().SaveData();
    ApplyLanguage(code);
}

const std::string& AppSettings::WindowMode() const {
    return Saved().GetSavedData().windowMode;
}

bool AppSettings::SetWindowMode(const std::string& mode) {
    // Checked before the record is touched, so a refused mode saves nothing and raises no event.
    // The match is exact: "Windowed" is refused.
    if (mode != kWindowModeWindowed && mode != kWindowModeFullscreen && mode != kWindowModeBorderless)
        return false;
    Saved().GetSavedData().windowMode = mode;
    Saved().SaveData();
    OnDisplaySettingsChanged.Raise();
    return true;
}

float AppSettings::InterfaceScale() const {
    return Saved().GetSavedData().interfaceScale;
}

void AppSettings::SetInterfaceScale(float scale) {
    // 3.0 is stored as 2.0 and 0.1 as 0.5; the event carries no value, so listeners have to read
    // InterfaceScale().
    Saved().GetSavedData().interfaceScale = std::clamp(scale, 0.5f, 2.0f);
    Saved().SaveData();
    OnDisplaySettingsChanged.Raise();
}

bool AppSettings::DamageNumbers() const {
    return Saved().GetSavedData().damageNumbers;
}

// No event follows, so whatever uses this has to ask DamageNumbers() again to notice a change.
void AppSettings::SetDamageNumbers(bool on) {
    Saved().GetSavedData().damageNumbers = on;
    Saved().SaveData();
}

bool AppSettings::ScreenShake() const {
    return Saved().GetSavedData().screenShake;
}

void AppSettings::SetScreenShake(bool on) {
    Saved().GetSavedData().screenShake = on;
    Saved().SaveData();
}

} // namespace Wavecity
