#include "ui/screens/UIMainMenu.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "gamecore/CoreDef.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "meta/items/MetaControllers.h"
#include "meta/items/MetaDef.h"
#include "publisher/MetaServices.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/screens/UIWorldRewardPopup.h"

#include <array>
#include <cmath>
#include <string>

namespace Wavecity {

void UIMainMenu::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("blinkPeriod", blinkPeriod);
    v.Field("metaItemPrefab", metaItemPrefab);
    v.Field("rewardSlot", rewardSlot);
    v.Field("worldCompleteDuration", worldCompleteDuration);
}

std::span<const std::string_view> UIMainMenu::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {"level",
                                                  "worldName",
                                                  "bestScore",
                                                  "prevWorld",
                                                  "nextWorld",
                                                  "start",
                                                  "settings",
                                                  "locked",
                                                  "lastWorld",
                                                  "message",
                                                  "city",
                                                  "cityNotif",
                                                  "progression",
                                                  "metaItems",
                                                  "progressionGauge",
                                                  "progressionRewards",
                                                  "progressionCost",
                                                  "worldComplete",
                                                  "worldCompleteCounter"};
    return kNames;
}

void UIMainMenu::OnBound() {
    OnClick("start", [this] { StartGame(); });
    OnClick("prevWorld", [this] { PrevWorld(); });
    OnClick("nextWorld", [this] { NextWorld(); });
    OnClick("settings", [this] { OpenSettings(); });
    OnClick("city", [this] { OpenCity(); });
    for (std::string_view bind : {"city", "cityNotif", "progression", "metaItems", "worldComplete"})
        SetActive(bind, false);
    metaItems.rowPrefab = metaItemPrefab;
    worldProgression.rewardSlot = rewardSlot;
    worldProgression.Bind(Bound("progression"), dynamic_cast<Engine::ImageWidget*>(Bound("progressionGauge")),
                          Bound("progressionRewards"), Text("progressionCost"));
}

Engine::ButtonWidget* UIMainMenu::FirstFocus() const {
    if (Showing("start")) return Button("start");
    return Showing("nextWorld") ? Button("nextWorld") : Button("prevWorld");
}

bool UIMainMenu::ShouldForceBuild() const {
    AppController* app = appController.Get();
    AppInventoryController* bank = app ? app->appInventoryController.Get() : nullptr;
    if (!app || !bank || app->GetPlayerLevel() != 0) return false;
    const CityProgress city = app->GetCurrentCityProgress();
    // Without a city to build (no cities, or this one done) there is nothing to force.
    return city.total > 0 && !city.completed && bank->GetCityCurrencies() >= city.completeCost;
}

void UIMainMenu::Show() {
    UIMenu::Show();
    SetActive("worldComplete", false);
    worldCompleteUntil = -1;
    shownAt = GetTime().UnscaledNow();
    if (MetaServices* services = MetaServices::Instance()) {
        services->ShowGDPRBanner();
        services->HideBanner();
    }
    worldProgression.Setup(appController.Get());
    if (AppController* app = appController.Get(); app && showCity)
        showCity(app->LevelUnlocked(app->GetPlayingLevel()));
    Refresh();
    rewardsDue = true;
}

void UIMainMenu::Hide() {
    UIMenu::Hide();
    if (hideCity) hideCity();
    // A celebration cut short comes back the next time the menu shows.
    SetActive("worldComplete", false);
    worldCompleteUntil = -1;
}

void UIMainMenu::RefreshTexts() {
    LocalizeTexts();
    Refresh();
}

void UIMainMenu::Refresh() {
    AppController* app = appController.Get();
    if (!app) return;
    const int64_t playing = app->GetPlayingLevel();
    const int64_t player = app->GetPlayerLevel();
    const int64_t last = app->GetMaxLevelIdx();
    SetText("level",
            Toolkit::UIText::LocalizeFormat("main_menu_world", std::array{std::to_string(playing + 1)}));
    SetText("worldName", Toolkit::UIText::Localize("main_menu_world_name_" + std::to_string(playing)));
    SetText("bestScore", Toolkit::UIText::LocalizeFormat("main_menu_best_score",
                                                         std::array{std::to_string(app->GetBestScore())}));
    SetActive("prevWorld", playing > 0);
    SetActive("nextWorld", playing < last);
    prevBlinks = playing > player;
    nextBlinks = playing < player;
    const bool unlocked = app->LevelUnlocked(playing);
    SetActive("start", unlocked && !ShouldForceBuild());
    SetActive("locked", !unlocked);
    // The worlds end here: the level stays at the last one.
    SetActive("lastWorld", unlocked && playing == last && player == last);
    std::string message;
    if (const SavedDataController* saved = savedData.Get(); saved && !saved->Problems().empty())
        message = saved->Problems().back();
    SetText("message", message);
    // The city opens from the navigation bar's place; the badge there says a building can be paid.
    SetActive("city", false);
    SetActive("cityNotif", cityCanBuild && cityCanBuild());
    if (const CityProgress city = app->GetCurrentCityProgress();
        unlocked && !city.completed && city.total > 0)
        worldProgression.Show();
    else
        worldProgression.Hide();
    UpdateMetaItemsVisibility();
}

bool UIMainMenu::CanShowMetaItems() const {
    AppController* app = appController.Get();
    MetaControllers* meta = app ? app->Meta() : nullptr;
    if (!meta || !app->LevelUnlocked(app->GetPlayingLevel())) return false;
    const MetaItemsDef& def = meta->Items().Def();
    return app->GetPlayerLevel() > def.minLevelToDisplayMetaItems ||
           app->GetCurrentCityProgress().ratio > def.minBuildingCompletionToDisplayMetaItems;
}

void UIMainMenu::UpdateMetaItemsVisibility() {
    const bool show = CanShowMetaItems();
    SetActive("metaItems", show);
    if (!show) return;
    MetaControllers* meta = appController.Get()->Meta();
    metaItems.Setup(&meta->Items(), Bound("metaItems"));
    meta->Items().ResetDelayRefreshUpgrade();
}

void UIMainMenu::OpenCity() {
    if (openCity) openCity();
}

bool UIMainMenu::CheckRewards() {
    if (rewardsShowing) return true;
    AppController* app = appController.Get();
    // The rewards need the run's definitions and the inventory they are granted into.
    if (!app || !app->appInventoryController.Get() || !app->coreGame || !app->coreGame->def.Get())
        return false;
    // A locked world's city cannot be built: browsing to it passes no reward of the worlds before.
    const int64_t playing = app->GetPlayingLevel();
    if (!app->LevelUnlocked(playing)) return false;
    WorldRewardsController& rewards = app->WorldRewards();
    const std::vector<WorldRewardUnitDef>& found =
        rewards.CheckNewRewards(int32_t(playing), app->GetCurrentCityProgress().ratio).rewards;
    if (found.empty()) return false;
    rewardsShowing = true;
    // The bills stop flying while the rewards show; the city's end of paying finds them showing.
    if (stopCityPaying) stopCityPaying();
    const size_t first = found.size() > kMaxRewardPopups ? found.size() - kMaxRewardPopups : 0;
    rewardQueue.assign(found.begin() + std::ptrdiff_t(first), found.end());
    SetActive("start", false); // nothing starts under the pop-ups
    ShowNextReward();
    return true;
}

void UIMainMenu::ShowNextReward() {
    UIWorldRewardPopup* popup = worldRewardPopup.Get();
    if (rewardQueue.empty() || !popup) {
        rewardQueue.clear();
        rewardsShowing = false;
        if (AppController* app = appController.Get()) app->WorldRewards().ApplyPending();
        Refresh();
        OnEndUpgrade();
        return;
    }
    const WorldRewardUnitDef reward = rewardQueue.front();
    rewardQueue.pop_front();
    const Engine::ComponentHandle<UIMainMenu> self(this);
    popup->Show(reward, [self] {
        if (UIMainMenu* m = self.Get()) m->ShowNextReward();
    });
}

void UIMainMenu::OnUpgrade() {
    CheckRewards();
}

void UIMainMenu::OnEndUpgrade() {
    if (CheckRewards()) return;
    UpdateMetaItemsVisibility();
    CheckNewWorld();
}

void UIMainMenu::OnCityCompleted() {
    if (AppController* app = appController.Get()) completedWorld = app->GetPlayingLevel();
}

bool UIMainMenu::WorldCompleteShowing() const {
    return worldCompleteUntil >= 0;
}

void UIMainMenu::CheckNewWorld() {
    if (!completedWorld || WorldCompleteShowing()) return;
    // The progress was reset since: that world is no longer complete.
    if (AppController* app = appController.Get(); !app || app->GetPlayerLevel() <= *completedWorld) {
        completedWorld.reset();
        return;
    }
    // The city was completed on its screen: the celebration is the menu's, which shows again and
    // looks once more on its first frame.
    if (!IsShowing()) {
        if (closeCity) closeCity();
        return;
    }
    SetText("worldCompleteCounter",
            Toolkit::UIText::LocalizeFormat("world_complete_counter",
                                            std::array{std::to_string(*completedWorld + 1)}));
    SetActive("worldComplete", true);
    // The sign belongs to the world it celebrates: nothing browses away or starts under it.
    for (std::string_view bind : {"prevWorld", "nextWorld", "start"})
        SetActive(bind, false);
    worldCompleteUntil = GetTime().UnscaledNow() + worldCompleteDuration;
}

void UIMainMenu::UpdateWorldComplete(double now) {
    if (worldCompleteUntil < 0 || now < worldCompleteUntil) return;
    worldCompleteUntil = -1;
    SetActive("worldComplete", false);
    const int64_t world = *completedWorld;
    completedWorld.reset();
    // The city screen may have moved on to the next world already.
    if (AppController* app = appController.Get(); app && app->GetPlayingLevel() == world) NextWorld();
}

void UIMainMenu::StartGame() {
    AppController* app = appController.Get();
    if (!app || !app->LevelUnlocked(app->GetPlayingLevel()) || rewardsShowing || WorldCompleteShowing())
        return;
    Hide();
    app->Go();
    if (MetaServices* services = MetaServices::Instance()) services->ShowBanner();
}

void UIMainMenu::NextWorld() {
    if (WorldCompleteShowing()) return; // the sign moves on by itself
    if (AppController* app = appController.Get(); app && app->GetPlayingLevel() < app->GetMaxLevelIdx())
        app->SetPlayingLevel(app->GetPlayingLevel() + 1);
}

void UIMainMenu::PrevWorld() {
    if (WorldCompleteShowing()) return;
    if (AppController* app = appController.Get(); app && app->GetPlayingLevel() > 0)
        app->SetPlayingLevel(app->GetPlayingLevel() - 1);
}

void UIMainMenu::OpenSettings() {
    if (openSettings) openSettings();
}

void UIMainMenu::Update() {
    if (!IsShowing()) return;
    // The city coins and the city change under the menu (a reward, a building paid).
    SetActive("cityNotif", cityCanBuild && cityCanBuild());
    const double now = GetTime().UnscaledNow();
    // Another reward screen in front (the idle income, the chest room) is answered first.
    if (rewardsDue && !RewardScreenInFront()) {
        rewardsDue = false;
        if (!CheckRewards()) CheckNewWorld();
    }
    UpdateWorldComplete(now);
    worldProgression.Update(GetTime().UnscaledDeltaTime());
    // The publisher's kit hears that the game takes input once the menu has had a moment to draw.
    if (!interactableSent && now - shownAt >= 0.1) {
        interactableSent = true;
        if (MetaServices* services = MetaServices::Instance())
            if (IPublisherKit* kit = services->Kit()) kit->GameInteractable();
    }
    // A blinking button pulses between its full and a dimmed look.
    const float pulse =
        blinkPeriod > 0 ? 0.5f + 0.5f * float(std::cos(now * 2 * 3.14159265 / blinkPeriod)) : 1;
    if (Engine::Widget* w = Bound("prevWorld")) w->alpha = prevBlinks ? 0.35f + 0.65f * pulse : 1;
    if (Engine::Widget* w = Bound("nextWorld")) w->alpha = nextBlinks ? 0.35f + 0.65f * pulse : 1;
}

} // namespace Wavecity
