#pragma once
// The character's health as a row of points, one per hit point up to maxPoints (beyond it each point
// stands for an equal share, rounded up): filled up to the current HP. It rebuilds when the maximum
// changes (an item, the character's set-up) and refreshes on every hit.
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class ImageWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class Damageable;
class Player;

class UIHealthBar {
public:
    // The row the points are placed in (not owned; a horizontal layout).
    Engine::Widget* horizontalCont = nullptr;
    std::string filledSprite = "heart";
    std::string emptySprite = "heart";
    Engine::Color filledColor{0.95f, 0.25f, 0.3f, 1};
    Engine::Color emptyColor{0.3f, 0.3f, 0.35f, 0.8f};
    float pointSize = 56;
    // Beyond this many points, they shrink to fit the row.
    int32_t maxPointsAtFullSize = 12;
    // The row never holds more points than this, whatever the maximum HP: a huge maximum would
    // otherwise make a widget per hit point.
    int32_t maxPoints = 40;
    // The hit points each point stands for (1 up to maxPoints).
    int32_t hpPerPoint = 1;
    std::vector<Engine::ImageWidget*> healthPoints;
    // Whether each point shows filled.
    std::vector<bool> pointFilled;
    Engine::ComponentHandle<Player> player;

    // Listens to the character's maximum changes, hits and health set-up, then builds.
    void Setup(Player* character);
    // Forgets the character (its points stay as they are).
    void Clear();
    // One point per hit point, all rebuilt.
    void Build(int32_t hp);
    // Point i is filled when i * hpPerPoint < the current HP.
    void Refresh();
    int32_t FilledCount() const;

private:
    Damageable* Health() const;
    Engine::Lifetime subscriptions;
};

} // namespace Wavecity
