#pragma once
// The item chest a run's chest pickup opens: the game pauses, a number of items drawn from the
// chest definition's weighted counts fly one after the other from the chest to their places, each
// card saying the item's name and whether it is new or its next level; once the last one lands,
// Collect gives them all to the character. A chest with nothing left to offer closes at once.
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "toolkit/random/Random.h"
#include "ui/screens/UIMenu.h"

#include <optional>
#include <vector>

namespace Wavecity {

class ItemDef;

// The places of the cards for one number of items.
struct SlotContPerCount {
    int32_t slotsCount = 0;
    std::vector<Engine::Vector2> slotsCont;
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("slotsCount", slotsCount);
        v.Field("slotsCont", slotsCont);
    }
};

class UIItemChest : public UIMenu {
    WAVECITY_COMPONENT(UIItemChest)
public:
    std::vector<SlotContPerCount> slotsCont;
    // A card as authored (binds "name", "level" and "thumb").
    Engine::WidgetNode slotPrefab;
    Engine::Vector2 slotStartPos{0, -400};
    float slotPopInitDelay = 0.3f;
    float slotPopDelay = 0.25f;
    float moveDuration = 0.45f;
    Engine::AnimationCurve xCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve yCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    // Unseeded: a chest's draw is the game's own surprise (headless runs make it repeat). Made at the
    // first chest, so that a run without one draws every other unseeded generator as before.
    std::optional<Toolkit::Random> random;
    std::vector<const ItemDef*> pendingItemsDef;

    struct Slot {
        Engine::Widget* widget = nullptr;
        Engine::Vector2 target;
        double startAt = 0;
        bool arrived = false;
        // 1.059^index: each later card a semitone higher.
        float popPitch = 1;
    };
    std::vector<Slot> slots;

    void Show() override;
    void Hide() override;
    // The anchors for `count` items: the set made for that many, else the last set.
    const SlotContPerCount* AnchorsFor(size_t count) const;
    bool CanCollect() const;

    Engine::ButtonWidget* FirstFocus() const override;
    std::span<const std::string_view> RequiredBindings() const override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    void ClearSlots();
};

} // namespace Wavecity
