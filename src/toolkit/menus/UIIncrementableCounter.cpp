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
        if (LocalizationManager* l = LocalizationManager::Instance()) format = l->Localize(strFormat);
    }
    std::array<std::string, 1> args{std::to_string(value)};
    return LocalizationUtils::FormatComposite(format, args).value_or(format);
}

void UIIncrementableCounter::Display(int64_t value) {
    current = value;
    std::string s = Format(value);
    if (TextWrapper* t = text.Get()) t->text(s);
    if (label) label->SetText(s);
}

void UIIncrementableCounter::Init(int64_t value) {
    Display(value);
    targetValue = value;
    lastTargetChangeValue = value;
}

void UIIncrementableCounter::SetTargetValue(int64_t value) {
    if (value == targetValue) return;
    if (animator && IsActiveAndEnabled()) {
        bool up = value > targetValue;
        animator->ResetTrigger(up ? "Decrement" : "Increment");
        animator->SetTrigger(up ? "Increment" : "Decrement");
    }
    targetValue = value;
    lastTargetChangeTime = float(GetTime().UnscaledNow());
    lastTargetChangeValue = current;
}

void UIIncrementableCounter::Update() {
    if (current == targetValue) return;
    double e = GetTime().UnscaledNow() - double(lastTargetChangeTime);
    if (e >= double(delay) + double(incDuration)) {
        Display(targetValue);
    } else if (e > delay && incDuration > 0) {
        double f = (e - delay) / incDuration;
        int64_t v = lastTargetChangeValue + int64_t(double(targetValue - lastTargetChangeValue) * f);
        if (v != current) Display(v);
    }
}

} // namespace Toolkit
