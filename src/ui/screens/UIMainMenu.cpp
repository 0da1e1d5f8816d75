#include "ui/screens/UIMainMenu.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "meta/AppController.h"
#include "meta/SavedDataController.h"
#include "publisher/MetaServices.h"
#include "toolkit/menus/UIText.h"

#include <array>
#include <cmath>
#include <string>

namespace Wavecity {

void UIMainMenu::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("blinkPeriod", blinkPeriod);
}

std::span<const std::string_view> UIMainMenu::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {
        "level",  "worldName", "bestScore", "prevWorld", "nextWorld", "start",       "settings",
        "locked", "lastWorld", "message",   "city",      "cityNotif", "progression", "metaItems"};
    return kNames;
}

void UIMainMenu::OnBound() {
    OnClick("start", [this] { StartGame(); });
    OnClick("prevWorld", [this] { PrevWorld(); });
    OnClick("nextWorld", [this] { NextWorld(); });
    OnClick("settings", [this] { OpenSettings(); });
    // The city, its progression and the meta items come with the game's cities and meta items.
    for (std::string_view bind : {"city", "cityNotif", "progression", "metaItems"})
        SetActive(bind, false);
}

Engine::ButtonWidget* UIMainMenu::FirstFocus() const {
    if (Showing("start")) return Button("start");
    return Showing("nextWorld") ? Button("nextWorld") : Button("prevWorld");
}

bool UIMainMenu::ShouldForceBuild() const {
    return false;
}

void UIMainMenu::Show() {
    UIMenu::Show();
    shownAt = GetTime().UnscaledNow();
    if (MetaServices* services = MetaServices::Instance()) {
        services->ShowGDPRBanner();
        services->HideBanner();
    }
    Refresh();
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
}

void UIMainMenu::StartGame() {
    AppController* app = appController.Get();
    if (!app || !app->LevelUnlocked(app->GetPlayingLevel())) return;
    Hide();
    app->Go();
    if (MetaServices* services = MetaServices::Instance()) services->ShowBanner();
}

void UIMainMenu::NextWorld() {
    if (AppController* app = appController.Get(); app && app->GetPlayingLevel() < app->GetMaxLevelIdx())
        app->SetPlayingLevel(app->GetPlayingLevel() + 1);
}

void UIMainMenu::PrevWorld() {
    if (AppController* app = appController.Get(); app && app->GetPlayingLevel() > 0)
        app->SetPlayingLevel(app->GetPlayingLevel() - 1);
}

void UIMainMenu::OpenSettings() {
    if (openSettings) openSettings();
}

void UIMainMenu::Update() {
    if (!IsShowing()) return;
    const double now = GetTime().UnscaledNow();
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
