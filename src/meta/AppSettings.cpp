#include "meta/AppSettings.h"

#include "meta/SavedDataController.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/VibrationManager.h"

#include <stdexcept>

namespace Wavecity {

void AppSettings::VisitFields(Engine::FieldVisitor& v) {
    v.Field("savedDataController", savedDataController);
    v.Field("audioManager", audioManager);
}

SavedDataController& AppSettings::Saved() const {
    SavedDataController* saved = savedDataController.Get();
    if (!saved) throw std::logic_error("AppSettings: no saved data controller is set");
    return *saved;
}

void AppSettings::AwakeInstance() {
    if (!savedDataController) return;
    const SavedData& data = Saved().GetSavedData();
    Toolkit::VibrationManager::Enabled = data.vibrationEnabled;
    if (Toolkit::AudioManager* audio = audioManager.Get())
        audio->Setup(data.audioEnabled, data.audioEnabled, data.audioEnabled);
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
    OnJoystickStatusChanged.Raise();
}

} // namespace Wavecity
