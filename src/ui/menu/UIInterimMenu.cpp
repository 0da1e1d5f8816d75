#include "ui/menu/UIInterimMenu.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/AppSettings.h"
#include "meta/SavedDataController.h"
#include "run/CoreController.h"
#include "ui/hud/HudWidgets.h"
#include "ui/hud/UICoreGame.h"
#include "ui/hud/UIRunEndPanel.h"

#include <array>
#include <string>

namespace Wavecity {

namespace {

std::string OnOff(bool on) {
    return HudWidgets::Localize(on ? "settings_on" : "settings_off");
}

void SetLabel(Engine::ButtonWidget* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->FindAs<Engine::TextWidget>("Label")) label->SetText(text);
}

} // namespace

void UIInterimMenu::VisitFields(Engine::FieldVisitor& v) {
    v.Field("app", app);
    v.Field("settings", settings);
    v.Field("savedData", savedData);
    v.Field("inventory", inventory);
    v.Field("core", core);
    v.Field("coreGame", coreGame);
    v.Field("endPanel", endPanel);
}

void UIInterimMenu::Awake() {
    Listen();
}

void UIInterimMenu::Listen() {
    if (listening) return;
    AppController* a = app.Get();
    CoreController* c = core.Get();
    if (!a || !c) return;
    listening = true;
    a->onGameExited.Subscribe(this, &UIInterimMenu::ShowMainMenu);
    c->onGameStarted.Subscribe(this, &UIInterimMenu::Hide);
    if (SavedDataController* saved = savedData.Get())
        saved->onProblem.Subscribe(this, [this](const std::string&) { Refresh(); });
}

const std::string& UIInterimMenu::Message() const {
    static const std::string none;
    return messageText ? messageText->Text() : none;
}

bool UIInterimMenu::IsShowing() const {
    return root && root->active;
}

bool UIInterimMenu::SettingsShowing() const {
    return IsShowing() && settingsPage && settingsPage->active;
}

bool UIInterimMenu::CheckAutoStart() {
    AppController* a = app.Get();
    AppInventoryController* i = inventory.Get();
    if (!a || !i) return false;
    const int64_t cityProgress = 0; // no cities yet
    return a->GetPlayerLevel() == 0 && a->GetPlayingLevel() == 0 && i->GetCityCurrencies() == 0 &&
           cityProgress == 0;
}

void UIInterimMenu::ShowMainMenu() {
    Listen();
    AppController* a = app.Get();
    if (!a) return;
    if (UIRunEndPanel* panel = endPanel.Get(); panel && panel->IsShowing()) panel->Hide();
    if (UICoreGame* game = coreGame.Get(); game && game->IsShown()) game->Hide();
    GetScene().GetTime().SetTimeScale(1);
    if (root) root->active = true;
    if (settingsPage) settingsPage->active = false;
    if (mainPage) mainPage->active = true;
    browsed = a->GetPlayingLevel();
    Refresh();
    if (CheckAutoStart()) Play();
}

void UIInterimMenu::Hide() {
    if (root) root->active = false;
}

void UIInterimMenu::Play() {
    AppController* a = app.Get();
    if (!a || !a->LevelUnlocked(browsed)) return;
    if (browsed != a->GetPlayingLevel()) a->SetPlayingLevel(browsed);
    a->Go();
}

void UIInterimMenu::BrowseWorld(int32_t step) {
    AppController* a = app.Get();
    if (!a) return;
    const int64_t next = browsed + step;
    if (next < 0 || next > a->GetMaxLevelIdx()) return;
    browsed = next;
    Refresh();
}

void UIInterimMenu::ShowSettings(bool on) {
    if (settingsPage) settingsPage->active = on;
    if (mainPage) mainPage->active = !on;
    Refresh();
}

void UIInterimMenu::Refresh() {
    AppController* a = app.Get();
    if (!a || !root) return;
    if (const AppInventoryController* i = inventory.Get()) {
        const std::array args{std::to_string(i->GetCurrencies()), std::to_string(i->GetCityCurrencies()),
                              std::to_string(a->GetBestScore())};
        walletText->SetText(HudWidgets::LocalizeFormat("menu_wallet", args));
    }
    const bool unlocked = a->LevelUnlocked(browsed);
    std::string world = browsed == 0
                            ? HudWidgets::Localize("menu_world_tutorial")
                            : HudWidgets::LocalizeFormat("menu_world", std::array{std::to_string(browsed)});
    if (!unlocked) world += "  " + HudWidgets::Localize("menu_locked");
    worldText->SetText(world);
    playButton->interactable = unlocked;
    previousWorld->interactable = browsed > 0;
    nextWorld->interactable = browsed < a->GetMaxLevelIdx();
    std::string message;
    if (const SavedDataController* saved = savedData.Get(); saved && !saved->Problems().empty())
        message = saved->Problems().back();
    messageText->SetText(message);
    if (const AppSettings* s = settings.Get()) {
        SetLabel(vibrationButton,
                 HudWidgets::LocalizeFormat("settings_vibration", std::array{OnOff(s->VibrationsEnabled())}));
        SetLabel(soundButton,
                 HudWidgets::LocalizeFormat("settings_sound", std::array{OnOff(s->AudioEnabled())}));
        SetLabel(joystickButton,
                 HudWidgets::LocalizeFormat("settings_joystick", std::array{OnOff(s->JoystickEnabled())}));
    }
}

void UIInterimMenu::BindWidgets(Engine::Widget& parent) {
    using namespace HudWidgets;
    Engine::ImageWidget& panel = parent.Add<Engine::ImageWidget>("InterimMenu");
    panel.Stretch();
    panel.color = Engine::Color(0.08f, 0.1f, 0.16f, 0.92f);
    panel.inputBlocker = true;
    root = &panel;
    Text(panel, "Title", {0.5f, 0.85f}, {960, 160}, 110, "Wavecity");
    walletText = &Text(panel, "Wallet", {0.5f, 0.76f}, {1000, 80}, 46);
    messageText = &Text(panel, "Message", {0.5f, 0.08f}, {1000, 160}, 32);

    const Engine::ComponentHandle<UIInterimMenu> self(this);
    auto on = [self](auto action) {
        return [self, action] {
            if (UIInterimMenu* m = self.Get()) action(*m);
        };
    };
    const Engine::Color blue(0.25f, 0.55f, 0.95f, 1), grey(0.35f, 0.38f, 0.45f, 1),
        green(0.3f, 0.75f, 0.35f, 1);

    mainPage = &Group(panel, "Main", {0.5f, 0.42f}, {1000, 800});
    previousWorld = &Button(*mainPage, "PreviousWorld", {0.1f, 0.8f}, {140, 140}, grey, "<", 64);
    previousWorld->onClick.Add(on([](UIInterimMenu& m) { m.BrowseWorld(-1); }));
    nextWorld = &Button(*mainPage, "NextWorld", {0.9f, 0.8f}, {140, 140}, grey, ">", 64);
    nextWorld->onClick.Add(on([](UIInterimMenu& m) { m.BrowseWorld(+1); }));
    worldText = &Text(*mainPage, "World", {0.5f, 0.8f}, {640, 120}, 56);
    playButton = &Button(*mainPage, "Play", {0.5f, 0.5f}, {600, 170}, green, Localize("menu_play"), 72);
    playButton->onClick.Add(on([](UIInterimMenu& m) { m.Play(); }));
    settingsButton =
        &Button(*mainPage, "Settings", {0.5f, 0.2f}, {600, 130}, blue, Localize("menu_settings"), 50);
    settingsButton->onClick.Add(on([](UIInterimMenu& m) { m.ShowSettings(true); }));

    settingsPage = &Group(panel, "SettingsPage", {0.5f, 0.42f}, {1000, 800});
    settingsPage->active = false;
    vibrationButton = &Button(*settingsPage, "Vibration", {0.5f, 0.85f}, {700, 130}, blue, " ", 48);
    vibrationButton->onClick.Add(on([](UIInterimMenu& m) {
        if (AppSettings* s = m.settings.Get()) s->SetVibrationsEnabled(!s->VibrationsEnabled());
        m.Refresh();
    }));
    soundButton = &Button(*settingsPage, "Sound", {0.5f, 0.65f}, {700, 130}, blue, " ", 48);
    soundButton->onClick.Add(on([](UIInterimMenu& m) {
        if (AppSettings* s = m.settings.Get()) s->SetAudioEnabled(!s->AudioEnabled());
        m.Refresh();
    }));
    joystickButton = &Button(*settingsPage, "Joystick", {0.5f, 0.45f}, {700, 130}, blue, " ", 48);
    joystickButton->onClick.Add(on([](UIInterimMenu& m) {
        if (AppSettings* s = m.settings.Get()) s->SetJoystickEnabled(!s->JoystickEnabled());
        m.Refresh();
    }));
    backButton = &Button(*settingsPage, "Back", {0.5f, 0.15f}, {600, 130}, grey, Localize("menu_back"), 50);
    backButton->onClick.Add(on([](UIInterimMenu& m) { m.ShowSettings(false); }));

    panel.active = false; // shown when the game enters the menu state
}

} // namespace Wavecity
