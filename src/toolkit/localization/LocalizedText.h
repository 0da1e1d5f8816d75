#pragma once
// A text placed in a scene by its localization key: shows the key's text from the start and again at
// every language change, until it is destroyed.
#include "toolkit/localization/TextWrapper.h"

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>

namespace Toolkit {

class LocalizedText : public Engine::Component {
    WAVECITY_COMPONENT(LocalizedText)
public:
    LocalizedText() = default;
    explicit LocalizedText(std::string key) : key(std::move(key)) {}

    std::string key;
    // The wrapper on this object, found at wake-up; without one nothing is shown.
    Engine::ComponentHandle<TextWrapper> text;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("key", key); }

    // Stores the key and shows its text at once.
    void ChangeKey(std::string newKey);
    // Shows the key's text in the current language (nothing for an empty key).
    void ApplyLocalization();

protected:
    void Awake() override;
    void Start() override;
};

} // namespace Toolkit
