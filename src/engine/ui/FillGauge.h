#pragma once
// A bar that moves to its target at a fixed speed and can roll over whole levels: asked for two
// levels up, it fills to the top, starts again from empty, fills again, then moves to the target.
// It runs on the delta it is given (scaled or unscaled as its owner chooses).
#include <functional>

namespace Engine {

class FillGauge {
public:
    float incSpeed = 1;      // fill per second going up
    float decSpeed = 1;      // going down
    float levelIncSpeed = 1; // rolling over a level
    bool smoothLevelUp = true;
    bool smoothLevelDown = true;
    float imageMaxFillRatio = 1;
    // Receives the fill (0..1) each time it is shown.
    std::function<void(float fill)> onShow;

    // Stores the target; the value is clamped to 0..1.
    void SetTargetValue(float value, int level);
    // Jumps to `value` at `level` at once.
    void QuickResetToLevel(int level, float value);
    void Update(float deltaTime);

    float CurrentValue() const { return value; }
    float TargetValue() const { return target; }
    int CurrentLevel() const { return currentLevel; }
    int TargetLevel() const { return targetLevel; }
    float Fill() const; // clamped to 0..1
    float ImageFill() const { return Fill() * imageMaxFillRatio; }

private:
    void Show(float f);
    float value = 0, target = 0;
    int currentLevel = 0, targetLevel = 0;
    bool jumpToTarget = false;
};

} // namespace Engine
