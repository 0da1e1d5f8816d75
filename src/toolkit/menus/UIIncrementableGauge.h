#pragma once
// A bar that moves to its target at fixed speeds and rolls over whole levels (an experience bar
// asked for two levels up fills twice, then settles on the new value). The fill shows as the
// maximum anchor of `gaugeRect` and/or the fill amount of `gaugeImage`.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/FillGauge.h"

namespace Engine {
class ImageWidget;
class Widget;
} // namespace Engine

namespace Toolkit {

class UIIncrementableGauge : public Engine::Component {
    WAVECITY_COMPONENT(UIIncrementableGauge)
public:
    float incSpeed = 1, decSpeed = 1, levelincSpeed = 1;
    Engine::Widget* gaugeRect = nullptr;       // not owned
    Engine::ImageWidget* gaugeImage = nullptr; // not owned
    float imageMaxFillRatio = 1;
    bool x = true, y = false;
    bool smoothLevelUp = true, smoothLevelDown = true;
    bool unscaledTime = false;

    float CurrentValue() const { return gauge.CurrentValue(); }
    float targetValue() const { return gauge.TargetValue(); }
    int currentLevel() const { return gauge.CurrentLevel(); }
    int targetLevel() const { return gauge.TargetLevel(); }

    void SetTargetValue(float value, int level);
    void QuickResetToLevel(int level, float value);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Configure();
    void ShowFill(float f);
    Engine::FillGauge gauge;
};

} // namespace Toolkit
