#pragma once
// The damage an enemy takes, as a number that rises from it and fades. A fixed set of text widgets is
// made once and reused (when all are showing, the oldest gives way), so a crowd under fire costs no
// widget and no allocation per hit. The player's setting switches the numbers off; nothing is shown
// or laid out then.
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace Engine {
class Camera;
class Canvas;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class Damageable;

class UIDamageNumbers {
public:
    // Numbers on screen at once.
    int32_t poolSize = 32;
    // Seconds (unscaled: a number fades even while the game is paused) a number shows.
    float lifetime = 0.75f;
    // Canvas units a number rises over its life.
    float rise = 80;
    // Where a number starts, above the hit body's origin (world units).
    float worldHeight = 1.8f;
    float fontSize = 40;
    Engine::Color color{1, 0.93f, 0.55f, 1};
    // A hit of at least this much shows larger and in `bigColor`.
    int32_t bigHit = 50;
    Engine::Color bigColor{1, 0.45f, 0.25f, 1};
    // A dark copy behind each number, so it reads on light ground as on dark.
    Engine::Color shadowColor{0.08f, 0.06f, 0.1f, 0.85f};
    Engine::Vector2 shadowOffset{3, -3};
    // The player's setting; absent: on.
    std::function<bool()> enabled;

    // Makes the pool's widgets under `layer` (a full-screen layer; not owned).
    void Bind(Engine::Widget* layer);
    bool Enabled() const { return !enabled || enabled(); }
    // Listens to a body's hits (once per body, however often it is spawned from a pool).
    void Watch(Damageable& body);
    // A number for `amount` at a point of the scene.
    void Show(const Engine::Vector3& world, int32_t amount);
    // Ages, places and fades the numbers showing.
    void Update(float unscaledDt, const Engine::Camera* camera, const Engine::Canvas* canvas);
    // Hides every number (a new run, the setting switched off).
    void Clear();

    int32_t ShowingCount() const;
    // The texts showing, oldest first (tests, the debug panel).
    std::vector<std::string> ShowingTexts() const;

private:
    struct Number {
        // The shadow carries the placement; the number itself is its child.
        Engine::TextWidget* shadow = nullptr;
        Engine::TextWidget* text = nullptr;
        Engine::Vector3 world;
        float age = 0;
        bool live = false;
        uint64_t order = 0;
    };
    Number* FreeOrOldest();
    void Place(Number& n, const Engine::Camera& camera, Engine::Vector2 canvasSize);

    std::vector<Number> numbers;
    uint64_t shown = 0;
    Engine::Lifetime subscriptions;
    // The bodies listened to, so a pooled enemy spawned again is not heard twice; gone ones are
    // dropped once the list grows past what a crowd keeps alive.
    void ForgetGoneBodies();
    std::unordered_set<uint64_t> watched;
    std::vector<Engine::ComponentHandle<Damageable>> watchedBodies;
};

} // namespace Wavecity
