#pragma once
// The screen between runs: the world being played with the buttons to the previous and the next
// one (a button blinks when it leads towards the worlds the player has unlocked), the best score,
// the start button, the settings, and what the menu says at the last world. The start button shows
// for an unlocked world only, and not while a brand-new player can already pay for the whole first
// city (that city is built first). The menu's city button stays hidden: the city screen opens from
// the navigation bar, whose place the menu's badge marks when the city coins can pay the next
// building. The meta items' rows show once the player has won a world or started building the city.
//
// Above the city, the progression bar (UIWorldProgression) shows how far the world's city is built
// and the world rewards still ahead. Each time the menu comes up, the rewards the city has passed
// are shown one pop-up after the other (the last five at most) and then all granted, also while the
// player pays on the city screen (each payment looks, and the paying stops under the pop-ups). A city
// completed by paying is then celebrated on the menu for a moment before it moves to the next world.
#include "engine/scene/Handle.h"
#include "gamecore/defs/WorldRewardsDef.h"
#include "ui/screens/UIMenu.h"
#include "ui/screens/UIMetaItemsList.h"
#include "ui/screens/UIWorldProgression.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace Wavecity {

class SavedDataController;
class UIWorldRewardPopup;

class UIMainMenu : public UIMenu {
    WAVECITY_COMPONENT(UIMainMenu)
public:
    // At most this many reward pop-ups follow one another; every reward found is granted.
    static constexpr size_t kMaxRewardPopups = 5;

    Engine::ComponentHandle<SavedDataController> savedData;
    // Opens the settings screen (the interface root sets it).
    std::function<void()> openSettings;
    // The city screen's part (it sets them; empty: the game has no city to open).
    std::function<void()> openCity;
    std::function<bool()> cityCanBuild;
    // Shows the playing world's city behind the menu (whether it may be built), and hides it.
    std::function<void(bool)> showCity;
    std::function<void()> hideCity;
    // Stops the city's paying before the rewards show; closes the city screen for the celebration.
    std::function<void()> stopCityPaying;
    std::function<void()> closeCity;
    // The pop-up that shows each world reward (none: rewards are granted without being shown).
    Engine::ComponentHandle<UIWorldRewardPopup> worldRewardPopup;
    // One meta item's row as authored.
    Engine::WidgetNode metaItemPrefab;
    // One reward's mark on the progression bar as authored.
    Engine::WidgetNode rewardSlot;
    // Seconds of one blink of the world buttons.
    float blinkPeriod = 0.8f;
    // Real seconds the world-complete sign shows before the menu moves on.
    float worldCompleteDuration = 2.5f;

    // ---- state
    bool prevBlinks = false;
    bool nextBlinks = false;

    void Show() override;
    void Hide() override;
    void RefreshTexts() override;
    void StartGame();
    void NextWorld();
    void PrevWorld();
    void OpenSettings();
    void OpenCity();
    // The world is unlocked and the player has won a world or started building its city.
    bool CanShowMetaItems() const;
    UIMetaItemsList& MetaItems() { return metaItems; }
    UIWorldProgression& WorldProgression() { return worldProgression; }
    // A brand-new player (level 0) whose city coins can pay for the rest of the playing world's
    // city builds it before playing again. Never without a city to build.
    bool ShouldForceBuild() const;

    // Looks for the world rewards the playing world's city has passed and, when there are some,
    // shows them one after the other and then grants them all; true when it found some (or is
    // showing them).
    bool CheckRewards();
    bool RewardsShowing() const { return rewardsShowing; }
    // Each payment into the city: the rewards it passed show at once.
    void OnUpgrade();
    // After the city changed: the rewards first, then the meta items and a completed world.
    void OnEndUpgrade();
    // The playing world's city was completed by paying: its celebration is due.
    void OnCityCompleted();
    bool WorldCompleteShowing() const;

    Engine::ButtonWidget* FirstFocus() const override;
    std::span<const std::string_view> RequiredBindings() const override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    void Refresh();
    void UpdateMetaItemsVisibility();
    void ShowNextReward();
    void CheckNewWorld();
    void UpdateWorldComplete(double now);
    UIMetaItemsList metaItems;
    UIWorldProgression worldProgression;
    bool interactableSent = false;
    double shownAt = 0;
    // The rewards are looked for on the first frame the menu is in front.
    bool rewardsDue = false;
    bool rewardsShowing = false;
    std::deque<WorldRewardUnitDef> rewardQueue;
    std::optional<int64_t> completedWorld;
    double worldCompleteUntil = -1;
};

} // namespace Wavecity
