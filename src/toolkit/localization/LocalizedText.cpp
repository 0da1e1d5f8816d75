/*
 * Writes the key's text into the TextWrapper found at wake-up, at start, on a key change and on
 * each language change.
 */
#include "toolkit/localization/LocalizedText.h"

#include "toolkit/localization/LocalizationManager.h"

namespace Toolkit {

void LocalizedText::Awake() {
    text = Engine::HandleOf(GetComponent<TextWrapper>());
}

void LocalizedText::Start() {
    // A language chosen before the subscription below raises no event here, so the text is first
    // shown directly.
    ApplyLocalization();
    // Through this component's lifetime: the listener goes when the component is destroyed.
    if (LocalizationManager* manager = LocalizationManager::Instance())
        manager->OnLangChanged.Subscribe(this, &LocalizedText::ApplyLocalization);
}

void LocalizedText::ChangeKey(std::string newKey) {
    key = std::move(newKey);
    ApplyLocalization();
}

void LocalizedText::ApplyLocalization() {
    TextWrapper* wrapper = text.Get();
    if (!wrapper) return;
    if (key.empty()) {
        wrapper->text(std::string());
        return;
    }
    const LocalizationManager* manager = LocalizationManager::Instance();
    // Without a manager the null locale makes the noLocale text appear.
    wrapper->text(manager ? manager->Localize(key) : LocalizationUtils::Localize(nullptr, key));
}

} // namespace Toolkit
