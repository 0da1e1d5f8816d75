/*
 * Shows a character's hit points as a row of images and keeps the row in step with them. Setup
 * subscribes to the character's events and calls Build, which recreates the points and ends in
 * Refresh; a hit runs Refresh alone. healthPoints and pointFilled grow together and share indices.
 */
#include "ui/hud/UIHealthBar.h"

#include "engine/ui/ImageWidget.h"
#include "engine/ui/LayoutWidget.h"
#include "health/Damageable.h"
#include "player/Player.h"

#include <algorithm>

namespace Wavecity {

Damageable* UIHealthBar::Health() const {
    Player* p = player.Get();
    return p ? p->damageable.Get() : nullptr;
}

void UIHealthBar::Setup(Player* character) {
    subscriptions.Restart();
    player = Engine::ComponentHandle<Player>(character);
    // A null character leaves the old points on screen, though the player handle is already
    // replaced.
    if (!character) return;
    character->onHpUpdated.Subscribe(subscriptions, [this](int32_t max) { Build(max); });
    if (Damageable* health = Health()) {
        health->onHit.Subscribe(subscriptions, [this](Engine::Transform*, int32_t) { Refresh(); });
        health->onSetup.Subscribe(subscriptions, [this] {
            if (Damageable* h = Health()) Build(h->InitHp());
        });
        Build(health->InitHp());
    } else {
        Build(0);
    }
}

void UIHealthBar::Clear() {
    subscriptions.Restart();
    player = {};
}

void UIHealthBar::Build(int32_t hp) {
    hp = std::max(hp, 0);
    if (horizontalCont) horizontalCont->RemoveAllChildren();
    // Cleared before the null check below, so Refresh cannot reach points from an earlier build.
    healthPoints.clear();
    pointFilled.clear();
    if (!horizontalCont) return;
    const int32_t cap = std::max(maxPoints, 1);
    // Rounded up, in 64 bits so the sum cannot overflow: 100 HP with a cap of 40 gives 139 / 40 =
    // 3 per point, then 102 / 3 = 34 points.
    hpPerPoint = hp > cap ? int32_t((int64_t(hp) + cap - 1) / cap) : 1;
    const int32_t points = int32_t((int64_t(hp) + hpPerPoint - 1) / hpPerPoint);
    // A long row shrinks its points instead of running off the screen.
    const float size =
        points > maxPointsAtFullSize ? pointSize * float(maxPointsAtFullSize) / float(points) : pointSize;
    if (auto* layout = dynamic_cast<Engine::LayoutWidget*>(horizontalCont))
        layout->spacing = std::max(2.0f, size * 0.12f);
    for (int32_t i = 0; i < points; ++i) {
        auto& point = horizontalCont->Add<Engine::ImageWidget>("Point" + std::to_string(i));
        point.sizeDelta = {size, size};
        point.raycastTarget = false;
        healthPoints.push_back(&point);
        pointFilled.push_back(false);
    }
    Refresh();
}

void UIHealthBar::Refresh() {
    const Damageable* health = Health();
    const int32_t current = health ? health->CurrentHp() : 0;
    for (size_t i = 0; i < healthPoints.size(); ++i) {
        // A partly spent share still shows filled: at 3 per point, 4 HP fills points 0 and 1 (0
        // and 3 are below 4), not point 2.
        const bool filled = int64_t(i) * hpPerPoint < current;
        healthPoints[i]->sprite = filled ? filledSprite : emptySprite;
        healthPoints[i]->color = filled ? filledColor : emptyColor;
        pointFilled[i] = filled;
    }
}

int32_t UIHealthBar::FilledCount() const {
    return int32_t(std::count(pointFilled.begin(), pointFilled.end(), true));
}

} // namespace Wavecity
