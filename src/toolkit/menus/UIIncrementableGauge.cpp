/*
 * Feeds an Engine::FillGauge from this component's fields and draws the fill it reports. Update
 * copies the fields and then advances the gauge by the chosen delta time. The gauge calls back
 * into ShowFill, which writes to whichever of the two widgets is set.
 */
#include "toolkit/menus/UIIncrementableGauge.h"

#include "engine/ui/ImageWidget.h"

namespace Toolkit {

void UIIncrementableGauge::VisitFields(Engine::FieldVisitor& v) {
    v.Field("incSpeed", incSpeed);
    v.Field("decSpeed", decSpeed);
    v.Field("levelincSpeed", levelincSpeed);
    v.Field("imageMaxFillRatio", imageMaxFillRatio);
    v.Field("x", x);
    v.Field("y", y);
    v.Field("smoothLevelUp", smoothLevelUp);
    v.Field("smoothLevelDown", smoothLevelDown);
    v.Field("unscaledTime", unscaledTime);
}

void UIIncrementableGauge::Configure() {
    gauge.incSpeed = incSpeed;
    gauge.decSpeed = decSpeed;
    gauge.levelIncSpeed = levelincSpeed;
    gauge.smoothLevelUp = smoothLevelUp;
    gauge.smoothLevelDown = smoothLevelDown;
    gauge.imageMaxFillRatio = imageMaxFillRatio;
    gauge.onShow = [this](float f) { ShowFill(f); };
}

void UIIncrementableGauge::ShowFill(float f) {
    if (gaugeRect) {
        if (x) gaugeRect->anchorMax.x = f;
        if (y) gaugeRect->anchorMax.y = f;
    }
    // Only the image is scaled: a fill of 0.5 with a ratio of 0.75 gives a fill amount of 0.375,
    // while the anchor gets 0.5.
    if (gaugeImage) gaugeImage->fillAmount = f * imageMaxFillRatio;
}

void UIIncrementableGauge::Awake() {
    // Configure comes first so that a fill reported by the reset already reaches ShowFill.
    Configure();
    gauge.QuickResetToLevel(0, 0);
}

// The value comes first here but the level comes first in QuickResetToLevel; swapped arguments
// still compile, since int and float convert silently.
void UIIncrementableGauge::SetTargetValue(float value, int level) {
    gauge.SetTargetValue(value, level);
}

void UIIncrementableGauge::QuickResetToLevel(int level, float value) {
    Configure();
    gauge.QuickResetToLevel(level, value);
}

void UIIncrementableGauge::Update() {
    Configure(); // fields may be tuned at run time
    gauge.Update(unscaledTime ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime());
}

} // namespace Toolkit
