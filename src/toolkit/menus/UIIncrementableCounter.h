#pragma once
// A number that rolls to each new target on unscaled time (it keeps counting in paused menus):
// after `delay` seconds it counts from the shown value to the target over `incDuration` seconds.
// It shows the number in decimal, or through `strFormat` ({0} is the value), a localization key of a
// format when `localized`.
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/AnimatedCounter.h"

#include <cstdint>
#include <string>

namespace Engine {
class TextWidget;
}

namespace Toolkit {

class TextWrapper;

class UIIncrementableCounter : public Engine::Component {
    WAVECITY_COMPONENT(UIIncrementableCounter)
public:
    float delay = 0;
    float incDuration = 0.1f;
    Engine::Animator* animator = nullptr; // not owned; triggers "Increment" and "Decrement"
    Engine::ComponentHandle<TextWrapper> text;
    Engine::TextWidget* label = nullptr; // not owned; a widget shown the same text
    bool localized = false;
    std::string strFormat;
    int64_t targetValue = 0;
    float lastTargetChangeTime = 0;
    int64_t lastTargetChangeValue = 0;

    int64_t currentValue() const { return roll.CurrentValue(); }
    void Init(int64_t value);
    void SetTargetValue(int64_t value);
    // The text of a value as this counter shows it.
    std::string Format(int64_t value) const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    // Points the roll at this counter's format and widgets (a copy gets its own).
    void Configure();
    void Display(const std::string& text);
    Engine::AnimatedCounter roll;
};

} // namespace Toolkit
