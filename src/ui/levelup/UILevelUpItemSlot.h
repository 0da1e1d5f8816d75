#pragma once
// One slot of the level-up panel: it spins like a slot machine through the offerable items on real
// time (the game is frozen meanwhile), stops on its offered item a little later than the slot before
// it, a semitone higher, and reports a tap as a purchase.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"
#include "toolkit/audio/SFX.h"

#include <cstdint>
#include <string>

namespace Wavecity {

class CoreController;
class ItemDef;

class UILevelUpItemSlot : public Engine::Component {
    WAVECITY_COMPONENT(UILevelUpItemSlot)
public:
    // Base spin time, extra spin time per slot position, and the time between two spin steps (real
    // seconds).
    float suffleDuration = 1;
    float indexAddDuration = 0.5f;
    float delay = 0.08f;
    Toolkit::SFX stopSfx, selectSFX;
    // The slot was chosen.
    Engine::Event<const ItemDef&> onPurchase;
    int32_t idxInShop = 0;

    // ---- what the slot shows (the panel's widgets mirror it)
    std::string name;
    std::string level;
    // What the level the item would reach does ("Fire rate +10%").
    std::string effect;
    // The two icon images the spin alternates, with their sprites and visibility.
    std::string thumbSprite, thumb2Sprite;
    bool thumbVisible = true, thumb2Visible = true;
    bool textsVisible = true;
    bool interactable = true;
    // Triggers fired on the two icon animators ("MoveDown", "MoveStop"), last first: for display.
    std::string thumb1Trigger, thumb2Trigger;
    // Pitch of the last stop sound: 1.059 ^ idxInShop.
    float lastStopPitch = 0;
    // Spin steps shown so far, and whether the spin has ended.
    int32_t spinSteps = 0;
    bool spinDone = false;
    // Real time at which the spin stopped on the offered item (-1 while spinning).
    double stopTime = -1;

    // Shows `item` through the character's skin overrides, "LVL n" when owned or "NEW", and starts
    // the spin when the slot is active.
    void Setup(int32_t idx, const ItemDef& item, CoreController* app);
    // Bound to the slot's button: plays the selection sound and the item's effect at the character,
    // then raises onPurchase. Ignored while the slot is not interactable.
    void OnClick();
    const ItemDef* GetItemDef() const { return item; }

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Routine Spin();
    std::string IconOf(const ItemDef& shown) const;

    const ItemDef* item = nullptr;
    Engine::ComponentHandle<CoreController> app;
};

} // namespace Wavecity
