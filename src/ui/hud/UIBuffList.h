#pragma once
// The running buffs, one slot each with its icon, name and remaining time ("mm:ss"). The list follows
// every change of the running buffs: finished ones leave, new ones get a slot. A buff started or
// restarted by a pickup sends an icon flying from the pickup's place on screen into its slot.
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Handle.h"
#include "engine/ui/FlyToTarget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class Camera;
class Canvas;
class ImageWidget;
class TextWidget;
class Transform;
class Widget;
} // namespace Engine

namespace Wavecity {

class BuffDef;
class BuffsHandler;
struct PendingBuff;

struct UIBuffSlot {
    Engine::Widget* root = nullptr;
    Engine::ImageWidget* thumb = nullptr;
    Engine::TextWidget* remainingTime = nullptr;
    Engine::TextWidget* title = nullptr;
    // The running buff shown.
    const BuffDef* Buff = nullptr;
    // The whole seconds shown last (-1: none yet).
    int32_t lastSeconds = -1;
    // Fired animations, most recent last ("PickupReach").
    std::vector<std::string> triggers;
};

struct UIPoppingBuff {
    Engine::ImageWidget* thumb = nullptr;
    Engine::FlyToTarget moveToTarget;
    const BuffDef* buff = nullptr;
};

class UIBuffList {
public:
    // Where slots go (not owned; a vertical layout), and the full-screen layer flying icons cross.
    Engine::Widget* slotsContainer = nullptr;
    Engine::Widget* popLayer = nullptr;
    Engine::Vector2 slotSize{260, 70};
    std::vector<UIBuffSlot> slots;
    std::vector<UIPoppingBuff> popping;
    Engine::ComponentHandle<BuffsHandler> buffHandler;
    // Raised when a flying icon reaches its slot (the collect-done sound).
    Engine::Event<const BuffDef&> onPickupReach;

    void Setup(BuffsHandler* handler);
    void Clear();
    // Slots of finished buffs go, new buffs get a slot, in running order.
    void Rebuild();
    // Remaining times and flying icons; the camera places icons that start over a pickup.
    void Update(float unscaledDeltaTime, const Engine::Camera* camera, const Engine::Canvas* canvas);
    UIBuffSlot* FindSlot(const BuffDef& buff);

    // "mm:ss" of a time in seconds (whole seconds, rounded up so that 0:01 shows until the end).
    static std::string FormatRemaining(float seconds);
    static int32_t WholeSeconds(float seconds);
    // An icon colour and sprite per buff kind.
    static Engine::Color BuffColor(const BuffDef& buff);

private:
    void OnBuffPicked(PendingBuff& pending, Engine::Transform* source);
    Engine::Lifetime subscriptions;
    const Engine::Camera* lastCamera = nullptr;
    const Engine::Canvas* lastCanvas = nullptr;
};

} // namespace Wavecity
