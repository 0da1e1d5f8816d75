/*
 * Runs the panel that offers items at a level-up, from drawing the offer to letting the game go
 * on. Show fills one slot per offered item and may pause the game; a chosen slot comes back
 * through OnPurchase, which adds the item, claims the reward and closes the panel, perhaps after
 * an interstitial. TakeAll takes the whole offer after a rewarded video. These paths share
 * `choiceMade`, so one offer is taken only once, and the widgets copy the slots and flags in
 * LateUpdate. Callbacks given to advertisements hold a handle, because the panel may be gone when
 * they run.
 */
#include "ui/levelup/UILevelUp.h"

#include "enemies/AILevelSpawner.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/input/InputActions.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/WidgetTemplate.h"
#include "gamecore/InputController.h"
#include "gamecore/defs/PlayerDef.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemsController.h"
#include "player/progress/PlayerLevelHandler.h"
#include "publisher/MetaServices.h"
#include "publisher/PerformanceManager.h"
#include "run/CoreController.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/menus/UIMenusController.h"
#include "toolkit/menus/UIText.h"
#include "toolkit/pooling/PoolsManager.h"
#include "ui/levelup/UILevelUpItemSlot.h"

#include <array>

namespace Wavecity {

namespace {
constexpr std::string_view kTakeAllPlacement = "LevelUpTakeAll";

// Without a features controller every feature reads as off: take-all stays hidden, and the
// interstitial limits tied to features do not apply.
bool FeatureOn(std::string_view id) {
    Toolkit::ABFeaturesController* features = Toolkit::ABFeaturesController::Instance();
    return features && features->IsFeatureActive(id, true);
}
} // namespace

UILevelUp::UILevelUp() = default;

UILevelUp::~UILevelUp() = default;

void UILevelUp::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
    v.Field("slotCont", slotCont);
    v.Field("slotPrefab", slotPrefab);
    v.Field("bossReady", bossReady);
    v.Field("takeAllButton", takeAllButton);
    v.Field("core", core);
    v.Field("pauseOnShow", pauseOnShow);
    v.Field("cardLayout", cardLayout);
}

void UILevelUp::Awake() {
    // Drawn when the panel comes to life, not when it is declared: a template's prototype never
    // wakes, so it takes no draw from the clock (or from a replayed run's sequence of seeds).
    if (!random) random = std::make_unique<Toolkit::Random>();
    if (!slotCont) slotCont = GetScene().CreateObject("Slots", &Object())->Handle();
    // Show may have done the setup already; the flag keeps the kit from being subscribed to twice.
    if (!setUp) OnSetup();
}

void UILevelUp::OnSetup() {
    setUp = true;
    // The count restarts when the kit reports an interstitial, so ShowInterstitial measures the
    // level-ups since the last one.
    if (MetaServices* services = MetaServices::Instance())
        if (IPublisherKit* kit = services->Kit())
            kit->onInterstitialTriggered.Subscribe(this, [this] { isLvlCount = 0; });
    // Unscaled time, so that the seconds spent with the game frozen count toward the 60 that
    // ShowInterstitial may require.
    startTime = float(GetTime().UnscaledNow());
}

Toolkit::Random& UILevelUp::Draws() {
    // Draws may be needed before Awake has made the generator.
    if (!random) random = std::make_unique<Toolkit::Random>();
    return *random;
}

CoreController* UILevelUp::Core() {
    // An assigned or already found core is kept; the scene is searched only when the handle tests
    // empty.
    if (!core) core = Engine::ComponentHandle<CoreController>(GetScene().FindComponent<CoreController>(true));
    return core.Get();
}

Player* UILevelUp::CurrentPlayer() {
    CoreController* c = Core();
    return c ? c->CurrentPlayer.Get() : nullptr;
}

bool UILevelUp::IsShowing() const {
    // A panel being destroyed counts as closed even while still active, so late taps and callbacks
    // do nothing to it.
    return IsAttached() && Object().ActiveSelf() && !Object().IsDestroying();
}

bool UILevelUp::LevelUpTakeAllActive() const {
    return FeatureOn(Toolkit::ABFeatures::FEAT_LVLUP_RV_TAKE_ALL);
}

void UILevelUp::ClearSlots() {
    if (Engine::SceneObject* cont = slotCont.Get()) {
        const auto& children = cont->GetTransform().Children();
        for (Engine::Transform* child : children)
            GetScene().Destroy(&child->Object());
    }
    // The cards stay: RefreshWidgets hides those without a slot and uses them again for the next
    // offer.
    slots.clear();
}

void UILevelUp::Show() {
    Toolkit::UIMenuBase::Show();
    // Time spent choosing is no measure of how fast the game draws.
    if (PerformanceManager* quality = PerformanceManager::Instance(); quality && !opened)
        quality->StopRecord();
    // `opened` pairs the StopRecord above with the StartRecord in Hide. Showing an open panel
    // again, or hiding a closed one, leaves the recording alone.
    opened = true;
    if (!setUp) OnSetup();
    ClearSlots();
    choiceMade = false;
    selected = 0;
    takeAllRequested = false;

    Player* player = CurrentPlayer();
    PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    // The first reward, index 0, announces level 2; without a level handler the title says the
    // same.
    title = (levels ? levels->CurrentLevelRewardIndex : 0) + 2;

    ItemList offer;
    if (player && player->Items()) {
        const PlayerDef* playerDef = player->GetPlayerDef();
        const int32_t count = playerDef ? playerDef->itemNumberDisplayedDuringLevelUp : 3;
        // The run may hold items back through CanWinItem; without a run every item is allowed.
        CoreController* run = Core();
        offer = player->Items()->GetItemsToShow(
            Draws(), count, [run](const ItemDef& item) { return !run || run->CanWinItem(item); });
    }
    if (offer.empty()) {
        Engine::Log::Warning("Cannot open item shop : all items already at max level. Player is level {}",
                             title);
        // This comes before PauseGame, so an empty offer leaves no input blocker or frozen time
        // behind from this call.
        Close();
        return;
    }

    Engine::SceneObject* cont = slotCont.Get();
    for (size_t i = 0; i < offer.size(); ++i) {
        Engine::SceneObject* slotObj = nullptr;
        if (slotPrefab) slotObj = Toolkit::PoolsManager::InstantiatePrefab(slotPrefab, cont);
        // The prefab is optional: a bare object with the slot component does as well, and a prefab
        // lacking the component is given one below.
        if (!slotObj) {
            slotObj = GetScene().CreateObject("Slot", cont);
            slotObj->AddComponent<UILevelUpItemSlot>();
        }
        UILevelUpItemSlot* slot = slotObj->GetComponent<UILevelUpItemSlot>();
        if (!slot) slot = slotObj->AddComponent<UILevelUpItemSlot>();
        slot->Setup(int32_t(i), *offer[i], Core());
        slot->onPurchase.Subscribe(this, &UILevelUp::OnPurchase);
        // Slots keep the offer's order, and the cards, the choice keys and `selected` all use this
        // same index.
        slots.emplace_back(slot);
        onShowItem.Raise(*offer[i]);
    }

    UpdateBossReady();
    bool showTakeAll = false;
    MetaServices* services = MetaServices::Instance();
    if (LevelUpTakeAllActive() && services) showTakeAll = services->IsRewardedVideoAvailable();
    if (Engine::SceneObject* button = takeAllButton.Get()) button->SetActive(showTakeAll);
    takeAllShown = showTakeAll;
    // `showTakeAll` can be true only when `services` is not null, so the call below needs no test
    // of its own.
    if (showTakeAll)
        if (IPublisherKit* kit = services->Kit()) kit->RewardedVideoButtonShown(kTakeAllPlacement);

    // Pausing comes last because it can hide the panel again, when the run is not in its started
    // state.
    if (pauseOnShow) PauseGame();
}

void UILevelUp::UpdateBossReady() {
    CoreController* run = Core();
    AILevelSpawner* spawner = run ? run->aiLevelSpawner.Get() : nullptr;
    const bool ready = spawner && spawner->FinalBossSpawned;
    // Kept for RefreshWidgets, which shows the same answer on the bound text; the scene object is
    // optional.
    bossReadyShown = ready;
    if (Engine::SceneObject* obj = bossReady.Get()) obj->SetActive(ready);
}

void UILevelUp::PauseGame() {
    CoreController* run = Core();
    // Without a started run there is nothing to pause, so the panel hides and time is left as it
    // was.
    if (!run || run->CurrentState() != &run->GS_STARTED) {
        Hide();
        return;
    }
    // The panel's own handle identifies the blocker, and Hide removes it by the same handle.
    InputController::AddBlocker(Object().Handle());
    GetScene().GetTime().SetTimeScale(0);
    // The feature decides when the interstitial comes: here before the choice, otherwise in Quit
    // after it. The two tests must stay opposite, or one level-up would ask for it twice or not at
    // all.
    if (FeatureOn(Toolkit::ABFeatures::FEAT_ADS_BEFORE_LVLUP)) {
        // The game stays frozen after the advertisement.
        Engine::ComponentHandle<UILevelUp> self(this);
        ShowInterstitial([self] {
            if (UILevelUp* panel = self.Get()) panel->GetScene().GetTime().SetTimeScale(0);
        });
    }
    UpdateBossReady();
}

void UILevelUp::OnPurchase(const ItemDef& item) {
    // One choice per level-up: a second tap before the panel has closed takes nothing more.
    if (choiceMade || !IsShowing()) return;
    // Set before Quit because the panel can stay open behind an interstitial, and further taps or
    // keys must find the choice already made.
    choiceMade = true;
    TakeItem(item);
    Quit();
}

void UILevelUp::TakeItem(const ItemDef& item) {
    if (Player* player = CurrentPlayer())
        if (player->Items()) player->Items()->AddItem(item);
    // Raised after AddItem, so listeners run once the item has been handed to the player's items;
    // it is raised without a player too.
    onTakeItem.Raise(item);
}

// Claims this level-up's reward and decides whether time runs again. With no spawner started and 0
// rewards pending the scale returns to 1; with 1 pending it is left alone.
void UILevelUp::ValidateRewardAndTime() {
    Player* player = CurrentPlayer();
    // Claimed before the pending rewards are counted, so that the one just taken is not meant to
    // be among them.
    if (PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr)
        levels->ValidateCurrentLevelReward();
    CoreController* run = Core();
    AILevelSpawner* spawner = run ? run->aiLevelSpawner.Get() : nullptr;
    const bool spawnerRunning = spawner && spawner->Started;
    const int32_t pending = run ? run->GetLevelRewardsPending() : 0;
    // Otherwise time stays frozen: a pending reward opens the panel again, and during play the
    // character's next touch lets time run.
    if (!spawnerRunning && pending <= 0) GetScene().GetTime().SetTimeScale(1);
}

void UILevelUp::Quit() {
    ValidateRewardAndTime();
    Engine::ComponentHandle<UILevelUp> self(this);
    if (FeatureOn(Toolkit::ABFeatures::FEAT_ADS_BEFORE_LVLUP)) {
        Close();
    } else {
        // The panel stays open until the continuation runs, which is within this call when the
        // interstitial is skipped.
        ShowInterstitial([self] {
            if (UILevelUp* panel = self.Get()) panel->Close();
        });
    }
}

void UILevelUp::Close() {
    Hide();
}

// Undoes the blocker and the recording stop, but not the frozen time: the scale is left to
// ValidateRewardAndTime.
void UILevelUp::Hide() {
    InputController::RemoveBlocker(Object().Handle());
    if (PerformanceManager* quality = PerformanceManager::Instance(); quality && opened)
        quality->StartRecord();
    opened = false;
    Toolkit::UIMenuBase::Hide();
}

void UILevelUp::TakeAll() {
    if (!LevelUpTakeAllActive() || choiceMade || takeAllRequested || !IsShowing()) return;
    MetaServices* services = MetaServices::Instance();
    if (!services) return;
    // Stops a second tap from asking for another video. `choiceMade` stays false meanwhile, so a
    // single item can still be chosen while the answer is awaited.
    takeAllRequested = true;
    Engine::ComponentHandle<UILevelUp> self(this);
    services->ShowRewardedVideo(
        [self](bool success) {
            UILevelUp* panel = self.Get();
            if (!panel) return;
            panel->takeAllRequested = false;
            // Everything is tested afresh, since a single item may have been taken or the panel
            // closed before the answer came. A failed video leaves the offer open.
            if (!success || panel->choiceMade || !panel->IsShowing()) return;
            panel->choiceMade = true;
            // Collected before any is taken, so that `slots` is not being walked while TakeItem's
            // listeners run.
            std::vector<const ItemDef*> offered;
            for (const auto& handle : panel->slots)
                if (UILevelUpItemSlot* slot = handle.Get(); slot && slot->GetItemDef())
                    offered.push_back(slot->GetItemDef());
            for (const ItemDef* item : offered)
                panel->TakeItem(*item);
            // The whole offer was this level-up's reward: it is taken, and cannot be claimed again.
            panel->ValidateRewardAndTime();
            // Hide rather than Quit, so no interstitial follows the rewarded video.
            panel->Hide();
        },
        kTakeAllPlacement);
}

// Shows an interstitial unless one of the tests refuses it. Each refusal runs the continuation at
// once, because the caller's remaining work, closing the panel or freezing time again, depends on
// it.
void UILevelUp::ShowInterstitial(std::function<void()> continuation) {
    if (FeatureOn(Toolkit::ABFeatures::FS_END_STAGE)) {
        continuation();
        return;
    }
    // Counted before the tests below, so refused level-ups add up too. Under FS_3_LVL_MIN, counts
    // 1 and 2 are turned away and 3 passes that test.
    ++isLvlCount;
    // With no `metaLevel` source the level reads as 0, which also means no interstitial.
    const int64_t playerLevel = metaLevel ? metaLevel() : 0;
    if (playerLevel == 0) {
        Engine::Log::Info("Ignoring FS because player level is 0");
        continuation();
        return;
    }
    const double elapsed = GetTime().UnscaledNow() - double(startTime);
    if (FeatureOn(Toolkit::ABFeatures::FS_1ST_60s) && elapsed < 60) {
        Engine::Log::Info("Ignoring FS because time since start is {}s", elapsed);
        continuation();
        return;
    }
    if (FeatureOn(Toolkit::ABFeatures::FS_3_LVL_MIN) && isLvlCount < 3) {
        Engine::Log::Info("Ignoring FS because isLvlCount {}", isLvlCount);
        continuation();
        return;
    }
    Player* player = CurrentPlayer();
    PlayerLevelHandler* levels = player ? player->levelHandler.Get() : nullptr;
    if (FeatureOn(Toolkit::ABFeatures::NO_FS_FIRST_UPGRADE) && levels && levels->CurrentLevelIdx == 1) {
        Engine::Log::Info("Ignoring FS because first upgrade");
        continuation();
        return;
    }
    if (MetaServices* services = MetaServices::Instance())
        services->ShowInterstitial(std::move(continuation));
    else
        continuation();
}

// ---------------------------------------------------------------------------------------------------
// Widgets

std::span<const std::string_view> UILevelUp::RequiredBindings() {
    // "prompt" is bound too but is not listed, because the panel works without it.
    static constexpr std::string_view kNames[] = {"title", "bossReady", "slotCont", "takeAllButton"};
    return kNames;
}

std::span<const std::string_view> UILevelUp::RequiredCardBindings() {
    // "effect" and "prompt" are left out as optional; RefreshWidgets tests for them before use.
    static constexpr std::string_view kNames[] = {"thumb", "name", "level"};
    return kNames;
}

void UILevelUp::BindWidgets(Engine::Widget& parent) {
    const Engine::WidgetBindings bound = BuildLayout(parent, RequiredBindings());
    titleText = bound.Get<Engine::TextWidget>("title");
    bossText = bound.Find("bossReady");
    cardRow = bound.Find("slotCont");
    takeAllWidget = bound.Get<Engine::ButtonWidget>("takeAllButton");
    promptText = bound.Get<Engine::TextWidget>("prompt");
    const Engine::ComponentHandle<UILevelUp> self(this);
    if (takeAllWidget)
        takeAllWidget->onClick.Add([self] {
            if (UILevelUp* p = self.Get()) p->TakeAll();
        });
    widget->active = IsShowing();
    RefreshWidgets();
}

bool UILevelUp::SlotsStopped() const {
    // An empty handle does not hold the answer back, and no slots at all count as stopped, so
    // HandleKeys tests for an empty list itself.
    for (const auto& handle : slots)
        if (const UILevelUpItemSlot* slot = handle.Get(); slot && !slot->spinDone) return false;
    return true;
}

bool UILevelUp::OnTop() const {
    const Toolkit::UIMenusController* c = menuController.Get();
    // Without a menu controller or any open popup the panel counts as on top, so its keys still
    // work.
    if (!c || c->popupStack.empty()) return true;
    return c->popupStack.back().Get() == this;
}

void UILevelUp::Choose(size_t index) {
    if (index >= slots.size()) return;
    // Goes through the slot's own click, the same path as a tap on its card.
    if (UILevelUpItemSlot* slot = slots[index].Get()) slot->OnClick();
}

void UILevelUp::Update() {
    HandleKeys();
}

void UILevelUp::HandleKeys() {
    if (!input || !IsShowing() || choiceMade || slots.empty() || !OnTop()) return;
    // A key pressed while the reels turn would choose an item the player has not seen.
    if (!SlotsStopped()) return;
    const int count = int(slots.size());
    // A direct choice key comes first and ends the handling, so a Confirm in the same frame cannot
    // choose a second time.
    if (const int choice = Engine::ChoicePressed(*input, count); choice >= 0) {
        selected = choice;
        Choose(size_t(choice));
        return;
    }
    const int step = Engine::StepPressed(*input) + Engine::StepPressed(*input, true);
    // The two readings are summed, so opposite steps cancel, and the selection moves one card at
    // most without wrapping: with 3 cards, a positive step from index 2 stays at 2.
    if (step != 0) selected = std::clamp(selected + (step > 0 ? 1 : -1), 0, count - 1);
    // Read after the step, so a step and Confirm in one frame choose the newly selected card.
    if (Engine::ActionPressed(*input, Engine::UiAction::Confirm)) Choose(size_t(selected));
}

void UILevelUp::LateUpdate() {
    // Runs after Update, so the widgets show what this frame's keys changed.
    RefreshWidgets();
}

void UILevelUp::RefreshWidgets() {
    if (!widget) return;
    if (titleText)
        titleText->SetText(
            Toolkit::UIText::LocalizeFormat("levelup_title", std::array{std::to_string(title)}));
    if (bossText) bossText->active = bossReadyShown;
    if (takeAllWidget) {
        takeAllWidget->active = takeAllShown;
        takeAllWidget->interactable = !choiceMade && !takeAllRequested;
    }
    // Cards are built only as offers need them: after an offer of 3, one of 4 adds a single card.
    while (cardRow && cards.size() < slots.size()) {
        const size_t index = cards.size();
        const Engine::WidgetBindings bound =
            Engine::BuildWidgets(cardLayout, *cardRow, Toolkit::UIText::Localize);
        for (const std::string& missing : bound.Missing(RequiredCardBindings()))
            Engine::Log::Error("UILevelUp: the card layout binds no widget \"{}\"", missing);
        Card card;
        card.root = bound.root;
        card.root->SetName("Card" + std::to_string(index));
        card.icon = bound.Get<Engine::ImageWidget>("thumb");
        card.name = bound.Get<Engine::TextWidget>("name");
        card.level = bound.Get<Engine::TextWidget>("level");
        card.effect = bound.Get<Engine::TextWidget>("effect");
        card.prompt = bound.Get<Engine::TextWidget>("prompt");
        const Engine::ComponentHandle<UILevelUp> self(this);
        // A card outlives the slots of one offer, so its click keeps the index and looks up the
        // current slot when it fires.
        card.root->onClick.Add([self, index] {
            UILevelUp* p = self.Get();
            if (!p || index >= p->slots.size()) return;
            if (UILevelUpItemSlot* slot = p->slots[index].Get()) slot->OnClick();
        });
        cards.push_back(card);
    }
    // Prompts name the keys of the device in use; the mouse and touches need none.
    const Engine::InputDevice device = input ? input->LastDevice() : Engine::InputDevice::Touch;
    // Focus and prompts appear only once the reels have stopped and while no choice is made, as
    // HandleKeys ignores keys otherwise.
    const bool pointing = Engine::DeviceMovesFocus(device) && SlotsStopped() && !choiceMade;
    if (promptText) {
        const std::string press(Engine::ActionPrompt(Engine::UiAction::Confirm, device));
        const std::string_view key =
            device == Engine::InputDevice::Gamepad ? "levelup_prompt_pad" : "levelup_prompt_keys";
        promptText->SetText(pointing ? Toolkit::UIText::LocalizeFormat(key, std::array{press})
                                     : std::string());
    }
    for (size_t i = 0; i < cards.size(); ++i) {
        Card& card = cards[i];
        UILevelUpItemSlot* slot = i < slots.size() ? slots[i].Get() : nullptr;
        card.root->active = slot != nullptr;
        if (!slot) continue;
        // A made choice disables every card while the panel waits behind an interstitial.
        card.root->interactable = slot->interactable && !choiceMade;
        if (auto* button = dynamic_cast<Engine::ButtonWidget*>(card.root))
            button->focused = pointing && int32_t(i) == selected;
        if (card.prompt) {
            // On a gamepad the selected card names the Confirm button, which would take it; the
            // others name their direct choice key, and an empty prompt is hidden.
            const std::string_view key = device == Engine::InputDevice::Gamepad && int32_t(i) == selected
                                             ? Engine::ActionPrompt(Engine::UiAction::Confirm, device)
                                             : Engine::ChoicePrompt(int(i), device);
            card.prompt->SetText(std::string(key));
            card.prompt->active = pointing && !key.empty();
        }
        if (card.icon) {
            // The spin alternates two images; show the one the last step used.
            card.icon->sprite =
                slot->spinSteps % 2 == 1 || slot->spinDone ? slot->thumbSprite : slot->thumb2Sprite;
            card.icon->active = slot->thumbVisible || slot->thumb2Visible;
        }
        if (card.name) {
            card.name->SetText(slot->name);
            card.name->active = slot->textsVisible;
        }
        if (card.level) {
            card.level->SetText(slot->level);
            card.level->active = slot->textsVisible;
        }
        if (card.effect) {
            card.effect->SetText(slot->effect);
            card.effect->active = slot->textsVisible;
        }
    }
}

} // namespace Wavecity
