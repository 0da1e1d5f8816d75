#pragma once
// The level-up panel: it freezes the game, offers a few items drawn from the character's offerable
// pool as spinning slots, adds the one the player taps, and under a feature switch lets a rewarded
// video take them all. Interstitials may be shown around it under a set of pacing rules.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "toolkit/menus/UIMenuBase.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {
class ButtonWidget;
class InputState;
class ImageWidget;
class TextWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class CoreController;
class ItemDef;
class Player;
class UILevelUpItemSlot;

class UILevelUp : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UILevelUp)
public:
    // The level number being rewarded (the title's counter).
    int32_t title = 0;
    // Parent of the slots, and the slot template (a UILevelUpItemSlot).
    Engine::ObjectHandle slotCont;
    Engine::TemplateRef slotPrefab;
    // Shown while the level's final boss has spawned.
    Engine::ObjectHandle bossReady;
    Engine::ObjectHandle takeAllButton;
    // The run controller; the scene's first one when left empty.
    Engine::ComponentHandle<CoreController> core;
    // Draws the offer; seeded from the clock when the panel wakes (unless set before).
    std::unique_ptr<Toolkit::Random> random;
    std::vector<Engine::ComponentHandle<UILevelUpItemSlot>> slots;
    Engine::Event<const ItemDef&> onShowItem;
    Engine::Event<const ItemDef&> onTakeItem;
    // Unscaled time when the panel was set up.
    float startTime = 0;
    // Level-up pauses since the last interstitial.
    int32_t isLvlCount = 0;
    // The player's level in the meta game, set by the meta game (interstitials never show at level 0,
    // which is also what an unset source reads as).
    std::function<int64_t()> metaLevel;
    // Freezes the game as soon as the offer is built (what the panel's show binding does).
    bool pauseOnShow = true;
    // One offered item's card as authored: a button whose bindings "thumb", "name" and "level" show
    // the slot.
    Engine::WidgetNode cardLayout;
    // The card keys and the gamepad point at (the one Enter or A chooses).
    int32_t selected = 0;
    // What the panel shows besides its slots.
    bool takeAllShown = false;
    bool bossReadyShown = false;

    UILevelUp();
    ~UILevelUp() override;

    // ---- menu operations
    // Builds the offer; closes at once (with a warning) when nothing can be offered.
    void Show() override;
    void Hide() override;
    // Once, when the menus are set up (at the latest when the panel first wakes).
    virtual void OnSetup();
    // Opened by Show and not hidden since.
    bool IsShowing() const;

    // Freezes the game (bound in the panel's template); hides instead when the run is not playing.
    void PauseGame();
    // Bound to the take-all button: a rewarded video, then every offered item.
    void TakeAll();
    bool LevelUpTakeAllActive() const;
    void TakeItem(const ItemDef& item);
    // The reward is taken: time runs again when nothing more is pending and the spawner is idle.
    void Quit();
    void Close();
    // Runs `continuation` at once or after an interstitial, by the pacing rules.
    void ShowInterstitial(std::function<void()> continuation);

    // The widget names the panel's layout must bind, and those of a card.
    static std::span<const std::string_view> RequiredBindings();
    static std::span<const std::string_view> RequiredCardBindings();
    // Builds the authored panel under `parent` (a full-screen layer of the interface, which owns
    // it) and mirrors the offer into it every frame; a tap on a card chooses its item. Without
    // widgets the panel works all the same, unseen (headless runs, tests).
    void BindWidgets(Engine::Widget& parent);
    // Keys and the gamepad, read each frame while the panel is the topmost menu (not owned; none
    // reads nothing): 1, 2, 3 choose a card, the arrows or the D-pad move between cards and Enter or
    // A choose the one pointed at. Nothing answers while the slots spin.
    void SetInput(const Engine::InputState* in) { input = in; }
    // Every slot has stopped on its item.
    bool SlotsStopped() const;
    // The panel is the menu on top (nothing such as the pause panel stands over it).
    bool OnTop() const;
    // Chooses the card at `index` as a tap on it would.
    void Choose(size_t index);
    Engine::Widget* PanelWidget() const { return widget; }

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    CoreController* Core();
    Player* CurrentPlayer();
    // The offer's generator (made on first use when the panel has not woken yet).
    Toolkit::Random& Draws();
    void OnPurchase(const ItemDef& item);
    void UpdateBossReady();
    void ClearSlots();
    // The level-up is rewarded; time runs again when nothing more is pending and the spawner is idle.
    void ValidateRewardAndTime();

    void RefreshWidgets();
    void HandleKeys();

    struct Card {
        Engine::Widget* root = nullptr;
        Engine::ImageWidget* icon = nullptr;
        Engine::TextWidget* name = nullptr;
        Engine::TextWidget* level = nullptr;
        Engine::TextWidget* effect = nullptr; // optional in the layout
        Engine::TextWidget* prompt = nullptr; // optional: the card's key
    };
    Engine::TextWidget* titleText = nullptr;
    Engine::Widget* bossText = nullptr;
    Engine::ButtonWidget* takeAllWidget = nullptr;
    Engine::Widget* cardRow = nullptr;
    Engine::TextWidget* promptText = nullptr; // optional: what the keys do
    const Engine::InputState* input = nullptr;
    std::vector<Card> cards;

    bool setUp = false;
    // Shown and not hidden since (its object may be active without having been shown).
    bool opened = false;
    // An item (or the whole offer) was taken for this opening.
    bool choiceMade = false;
    // A take-all video is on screen.
    bool takeAllRequested = false;
};

} // namespace Wavecity
