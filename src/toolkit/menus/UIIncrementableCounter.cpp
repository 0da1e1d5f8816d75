/*
 * Drives an Engine::AnimatedCounter, which does the rolling, and supplies it with this component's
 * settings, number format and outputs. Init and SetTargetValue set the goal, and Update advances
 * the roll on unscaled time until the current value meets it. Text comes back through the
 * callbacks set in Configure, so that must run before the roll is used.
 */
#include "toolkit/menus/UIIncrementableCounter.h"

#include "engine/ui/TextWidget.h"
#include "toolkit/localization/LocalizationManager.h"
#include "toolkit/localization/LocalizationUtils.h"
#include "toolkit/localization/TextWrapper.h"

#include <array>

namespace Toolkit {

void UIIncrementableCounter::VisitFields(Engine::FieldVisitor& v) {
    v.Field("delay", delay);
    v.Field("incDuration", incDuration);
    v.Field("text", text);
    v.Field("localized", localized);
    v.Field("strFormat", strFormat);
    v.Field("targetValue", targetValue);
}

std::string UIIncrementableCounter::Format(int64_t value) const {
    if (strFormat.empty()) return std::to_string(value);
    std::string format = strFormat;
    if (localized) {
        // Without a LocalizationManager the key itself serves as the format.
        if (LocalizationManager* l = LocalizationManager::Instance()) format = l->Localize(strFormat);
    }
    std::array<std::string, 1> args{std::to_string(value)};
    // With the format "{0} pts", 120 gives "120 pts"; a format that yields no result is shown
    // unfilled.
    return LocalizationUtils::FormatComposite(format, args).value_or(format);
}

void UIIncrementableCounter::Configure() {
    roll.delay = delay;
    roll.incDuration = incDuration;
    // Both callbacks capture this counter, so a roll copied from another one must be bound again
    // before it shows anything.
    roll.format = [this](int64_t value) { return Format(value); };
    roll.display = [this](const std::string& s) { Display(s); };
}

void UIIncrementableCounter::Display(const std::string& s) {
    if (TextWrapper* t = text.Get()) t->text(s);
    if (label) label->SetText(s);
}

void UIIncrementableCounter::Init(int64_t value) {
    Configure();
    roll.Init(value);
    targetValue = value;
    lastTargetChangeValue = value;
}

void UIIncrementableCounter::SetTargetValue(int64_t value) {
    if (value == targetValue) return;
    if (animator && IsActiveAndEnabled()) {
        bool up = value > targetValue;
        // Direction is judged against the old target, not the shown number: with target 100, 40
        // showing and a new target of 60, "Decrement" fires. The opposite trigger is cleared so a
        // pending one can't play afterwards.
        animator->ResetTrigger(up ? "Decrement" : "Increment");
        animator->SetTrigger(up ? "Increment" : "Decrement");
    }
    Configure();
    const double now = GetTime().UnscaledNow();
    // The roll starts again from what shows now.
    roll.AdvanceTo(now);
    roll.SetTargetValue(value);
    targetValue = value;
    lastTargetChangeTime = float(now);
    lastTargetChangeValue = roll.CurrentValue();
}

void UIIncrementableCounter::Update() {
    if (roll.CurrentValue() == roll.TargetValue()) return;
    Configure(); // fields may be tuned at run time
    roll.AdvanceTo(GetTime().UnscaledNow());
}

} // namespace Toolkit
