/*
 * Mirrors the handler's running buffs as slot widgets and flies icons from pickups into them.
 * Changes to the running set arrive through Rebuild, which adds and removes slots, while Update
 * refreshes the times and moves the icons each frame. Slots are matched to buffs by the address of
 * their definition, so one definition has at most one slot. The widgets belong to their containers
 * and have to be removed there before their entries are dropped.
 */
#include "ui/hud/UIBuffList.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "stats/BuffDef.h"
#include "stats/BuffsHandler.h"
#include "stats/PendingBuffData.h"
#include "ui/hud/HudWidgets.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Wavecity {

namespace {
constexpr Engine::Vector2 kIconSize{56, 56};
} // namespace

// The small offset absorbs rounding noise: 3.00005 gives 3 instead of 4, while 0.5 still gives 1.
// The negated test sends NaN to 0 along with zero and negative times.
int32_t UIBuffList::WholeSeconds(float seconds) {
    if (!(seconds > 0)) return 0;
    return int32_t(std::ceil(seconds - 1e-4f));
}

// 75.2 seconds round up to 76 and read "01:16". Minutes are not capped, so 6000 seconds read
// "100:00".
std::string UIBuffList::FormatRemaining(float seconds) {
    const int32_t s = WholeSeconds(seconds);
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

Engine::Color UIBuffList::BuffColor(const BuffDef& buff) {
    switch (buff.type) {
    case BuffType::BUFF_PLAYER_SPEED:
        return {0.35f, 0.85f, 1, 1};
    case BuffType::BUFF_DAMAGES:
        return {1, 0.4f, 0.25f, 1};
    case BuffType::BUFF_LOOT_CHANCES:
        return {1, 0.85f, 0.2f, 1};
    case BuffType::BUFF_INVINCIBLE:
        return {0.9f, 0.9f, 1, 1};
    case BuffType::BUFF_INVISIBLE:
        return {0.7f, 0.5f, 1, 1};
    case BuffType::BUFF_PET_RAGE:
        return {1, 0.45f, 0.75f, 1};
    }
    return Engine::Color::White();
}

// Restart comes before the new subscriptions, so those of a former handler end and the new ones
// stay. A null handler empties the slots through Rebuild.
void UIBuffList::Setup(BuffsHandler* handler) {
    subscriptions.Restart();
    buffHandler = Engine::ComponentHandle<BuffsHandler>(handler);
    if (handler) {
        handler->OnPendingBuffsUpdated.Subscribe(subscriptions, [this] { Rebuild(); });
        handler->OnBuffStarted.Subscribe(
            subscriptions, [this](PendingBuff& p, Engine::Transform* t) { OnBuffPicked(p, t); });
        handler->OnBuffRestarted.Subscribe(
            subscriptions, [this](PendingBuff& p, Engine::Transform* t) { OnBuffPicked(p, t); });
    }
    Rebuild();
}

void UIBuffList::Clear() {
    subscriptions.Restart();
    buffHandler = {};
    for (UIBuffSlot& s : slots)
        if (slotsContainer && s.root) slotsContainer->RemoveChild(*s.root);
    slots.clear();
    for (UIPoppingBuff& p : popping)
        if (popLayer && p.thumb) popLayer->RemoveChild(*p.thumb);
    popping.clear();
}

// The result points into the slots vector, so it must not be kept across a Rebuild or Clear.
UIBuffSlot* UIBuffList::FindSlot(const BuffDef& buff) {
    for (UIBuffSlot& s : slots)
        if (s.Buff == &buff) return &s;
    return nullptr;
}

// Removes first, then adds. Without a handler or data no buff counts as running, so all slots go.
// Surviving slots keep their widgets and last shown time.
void UIBuffList::Rebuild() {
    BuffsHandler* handler = buffHandler.Get();
    const PendingBuffData* data = handler ? handler->PendingData() : nullptr;
    auto running = [data](const BuffDef* buff) {
        if (!data) return false;
        return std::any_of(data->pendingBuffs.begin(), data->pendingBuffs.end(),
                           [buff](const PendingBuff& p) { return p.buff == buff; });
    };
    for (size_t i = 0; i < slots.size();) {
        if (running(slots[i].Buff)) {
            ++i;
            continue;
        }
        if (slotsContainer && slots[i].root) slotsContainer->RemoveChild(*slots[i].root);
        // The index stays put after an erase because the next slot has moved into this place.
        slots.erase(slots.begin() + long(i));
    }
    if (!data) return;
    for (const PendingBuff& p : data->pendingBuffs) {
        if (!p.buff || FindSlot(*p.buff)) continue;
        UIBuffSlot slot;
        slot.Buff = p.buff;
        if (slotsContainer) {
            Engine::Widget& root = slotsContainer->Add<Engine::Widget>("Buff_" + p.buff->AssetName());
            root.sizeDelta = slotSize;
            slot.root = &root;
            slot.thumb = &HudWidgets::Image(root, "Thumb", {0, 0.5f}, kIconSize, BuffColor(*p.buff), "circle",
                                            {kIconSize.x * 0.5f + 4, 0});
            slot.title =
                &HudWidgets::Text(root, "Title", {0, 0.72f}, {slotSize.x - kIconSize.x - 12, 30}, 24,
                                  p.buff->GetLocalizedName(), {(slotSize.x + kIconSize.x) * 0.5f + 4, 0});
            slot.title->align = Engine::TextAlign::Left;
            slot.remainingTime =
                &HudWidgets::Text(root, "Time", {0, 0.28f}, {slotSize.x - kIconSize.x - 12, 30}, 26, {},
                                  {(slotSize.x + kIconSize.x) * 0.5f + 4, 0});
            slot.remainingTime->align = Engine::TextAlign::Left;
        }
        slots.push_back(slot);
    }
}

// Uses the camera and canvas of the latest Update, so no icon flies before the first one.
void UIBuffList::OnBuffPicked(PendingBuff& pending, Engine::Transform* source) {
    if (!pending.buff) return;
    // Only buffs that come from a pickup fly: the ones carried over from the last run just appear.
    if (!source || !popLayer || !lastCamera || !lastCanvas) return;
    const Engine::Vector3 screen = lastCamera->WorldToScreenPoint(source->Position());
    // A point behind the camera still projects to some screen position, which would be a false
    // starting place.
    if (screen.z <= 0) return;
    UIPoppingBuff pop;
    pop.buff = pending.buff;
    pop.thumb = &HudWidgets::Image(*popLayer, "PoppingBuff", {0.5f, 0.5f}, kIconSize,
                                   BuffColor(*pending.buff), "circle");
    // The icon is anchored at the layer's middle, so half the canvas size is taken off: on a 1000
    // by 2000 canvas the point (500, 1000) becomes (0, 0).
    pop.thumb->anchoredPosition =
        lastCanvas->ScreenToCanvas({screen.x, screen.y}) - lastCanvas->Size() * 0.5f;
    pop.moveToTarget.animDuration = 0.6f;
    pop.moveToTarget.Start();
    popping.push_back(std::move(pop));
}

void UIBuffList::Update(float dt, const Engine::Camera* camera, const Engine::Canvas* canvas) {
    lastCamera = camera;
    lastCanvas = canvas;
    BuffsHandler* handler = buffHandler.Get();
    if (const PendingBuffData* data = handler ? handler->PendingData() : nullptr) {
        for (const PendingBuff& p : data->pendingBuffs) {
            UIBuffSlot* slot = p.buff ? FindSlot(*p.buff) : nullptr;
            if (!slot) continue;
            const int32_t s = WholeSeconds(p.remaingTime);
            // The text is set only when the whole second changes, not on every frame.
            if (s == slot->lastSeconds) continue;
            slot->lastSeconds = s;
            if (slot->remainingTime) slot->remainingTime->SetText(FormatRemaining(p.remaingTime));
        }
    }
    for (size_t i = 0; i < popping.size();) {
        UIPoppingBuff& pop = popping[i];
        UIBuffSlot* slot = pop.buff ? FindSlot(*pop.buff) : nullptr;
        // The target is worked out anew each frame, so the icon follows a slot that shifts in the
        // layout. If the buff has no slot, it heads for the container.
        Engine::Vector2 target;
        if (canvas) {
            Engine::Widget* aim =
                slot && slot->thumb ? static_cast<Engine::Widget*>(slot->thumb) : slotsContainer;
            if (aim) target = aim->WorldCenter() - canvas->Size() * 0.5f;
        }
        if (std::optional<Engine::Vector2> at =
                pop.moveToTarget.Update(dt, pop.thumb->anchoredPosition, target))
            pop.thumb->anchoredPosition = *at;
        if (pop.moveToTarget.IsRunning()) {
            ++i;
            continue;
        }
        if (slot) slot->triggers.push_back("PickupReach");
        if (pop.buff) onPickupReach.Raise(*pop.buff);
        // The widget is removed while pop is still valid; the erase below ends that reference.
        if (popLayer) popLayer->RemoveChild(*pop.thumb);
        popping.erase(popping.begin() + long(i));
    }
}

} // namespace Wavecity
