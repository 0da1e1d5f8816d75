/*
 * Moves a bar toward a target level and fill, one step per Update. While the levels differ only
 * the level is worked on; the fill target is approached once they match. Show stores the value and
 * reports it clamped.
 */
#include "engine/ui/FillGauge.h"

#include <algorithm>

namespace Engine {

float FillGauge::Fill() const {
    return std::clamp(value, 0.0f, 1.0f);
}

void FillGauge::Show(float f) {
    value = f;
    if (onShow) onShow(Fill());
}

void FillGauge::SetTargetValue(float v, int level) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == target && level == targetLevel) return;
    target = v;
    targetLevel = level;
}

void FillGauge::QuickResetToLevel(int level, float v) {
    target = v;
    targetLevel = level;
    currentLevel = level;
    jumpToTarget = false;
    Show(v);
}

void FillGauge::Update(float dt) {
    if (currentLevel < targetLevel) {
        if (smoothLevelUp) {
            float next = value + levelIncSpeed * dt;
            if (next < 1) {
                Show(next);
                return;
            }
            // Excess fill is dropped at the level boundary: 0.9 plus a step of 0.3 shows 1, and
            // 0.2 is not carried over.
            Show(1);
        } else {
            Show(1);
            // Without smoothing each level takes one Update, and the fill then jumps to the target
            // once the levels match.
            jumpToTarget = true;
        }
        ++currentLevel;
        value = 0; // the next level starts empty
        return;
    }
    if (currentLevel > targetLevel) {
        if (smoothLevelDown) {
            float next = value - levelIncSpeed * dt;
            if (next > 0) {
                Show(next);
                return;
            }
            Show(0);
        } else {
            Show(0);
            jumpToTarget = true;
        }
        --currentLevel;
        value = 1; // the level below starts full
        return;
    }
    if (jumpToTarget) {
        jumpToTarget = false;
        Show(target);
        return;
    }
    if (value < target) {
        // Stops exactly on the target: 0.45 plus 0.1 toward 0.5 shows 0.5.
        Show(std::min(target, value + incSpeed * dt));
    } else if (value > target) {
        Show(std::max(target, value - decSpeed * dt));
    }
}

} // namespace Engine
