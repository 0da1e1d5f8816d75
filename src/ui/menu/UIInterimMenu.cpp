/*
 * Runs a settings screen built from an authored widget layout, with one page showing at a time and
 * a pop-up that asks before a risky action. BindWidgets must come first, since it builds the
 * widgets and connects the buttons that the other methods look up by binding name. A click on a
 * setting changes AppSettings and then calls Refresh, which writes the labels again from there, so
 * the widgets hold no setting of their own. ShowPage and HandleBack move between pages through the
 * shared page field, while confirmed and backToRun hold what a Yes or the last step back will
 * call.
 */
#include "ui/menu/UIInterimMenu.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MenuWidgets.h"
#include "engine/ui/TextWidget.h"
#include "ui/chestroom/RewardScreens.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/AppSettings.h"
#include "meta/SavedData.h"
#include "meta/SavedDataController.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"
#include "ui/hud/HudWidgets.h"

#include <array>
#include <cmath>
#include <string>

namespace Wavecity {

namespace {

std::string OnOff(bool on) {
    return HudWidgets::Localize(on ? "settings_on" : "settings_off");
}

// Rounds instead of truncating, so a float that lands just under a whole percent still shows it:
// 0.9 gives "90 %", not "89 %".
std::string Percent(float v) {
    return std::to_string(int(std::lround(v * 100))) + " %";
}

// The next value of a setting that steps through a list, wrapping around; the first when `current`
// is not among them.
template <typename T, size_t N>
T NextOf(const std::array<T, N>& values, const T& current) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == current) return values[(i + 1) % N];
    // An unknown value starts the list over instead of failing, while a known last one wraps
    // through the modulo above: "fr" at index 2 of 3 gives index 0.
    return values[0];
}

constexpr std::array<float, 5> kVolumes{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr std::array<float, 5> kScales{0.75f, 0.9f, 1.0f, 1.25f, 1.5f};
const std::array<std::string, 3> kLanguages{"", "en", "fr"};

// Volumes and scales are stored as floats: the step nearest the saved value is the current one.
template <size_t N>
float NextStep(const std::array<float, N>& steps, float current) {
    // A saved 0.6 among the volumes is nearest to 0.5, so the next step is 0.75; 1.0 wraps to 0.
    // The strict comparison keeps the lower step on a tie: 0.125 counts as 0 and moves to 0.25.
    size_t nearest = 0;
    for (size_t i = 1; i < N; ++i)
        if (std::abs(steps[i] - current) < std::abs(steps[nearest] - current)) nearest = i;
    return steps[(nearest + 1) % N];
}

// The texts of `node`'s tree that come from a localization key, by path below the tree's root.
void CollectTextKeys(const Engine::WidgetNode& node, const std::string& path,
                     std::vector<std::pair<std::string, std::string>>& out) {
    if (!node.textKey.empty()) out.emplace_back(path, node.textKey);
    // The root's own name is left out, because LocalizeTexts looks the paths up from the root: a
    // text in a page gets "page/text", and the root itself keeps the empty path.
    for (const Engine::WidgetNode& child : node.children)
        CollectTextKeys(child, path.empty() ? child.name : path + "/" + child.name, out);
}

} // namespace

void UIInterimMenu::VisitFields(Engine::FieldVisitor& v) {
    v.Field("app", app);
    v.Field("settings", settings);
    v.Field("savedData", savedData);
    v.Field("inventory", inventory);
    v.Field("core", core);
    v.Field("layout", layout);
    v.Field("version", version);
}

std::span<const std::string_view> UIInterimMenu::RequiredBindings() {
    static constexpr std::string_view kNames[] = {
        "settingsPage", "controlsPage", "aboutPage",      "privacyPage",   "confirm",
        "vibration",    "sound",        "joystick",       "music",         "effects",
        "language",     "windowMode",   "interfaceScale", "damageNumbers", "screenShake",
        "controls",     "about",        "privacy",        "resetProgress", "quit",
        "version",      "aboutText",    "confirmText",    "confirmYes",    "confirmNo"};
    return kNames;
}

std::optional<UIInterimMenu::Page> UIInterimMenu::PageNamed(std::string_view name) {
    if (name == "settings") return Page::Settings;
    if (name == "controls") return Page::Controls;
    if (name == "about") return Page::About;
    if (name == "privacy") return Page::Privacy;
    return std::nullopt;
}

void UIInterimMenu::Awake() {
    Listen();
}

// Called from Awake and again from ShowMainMenu: when either controller is not there yet, it
// leaves the flag unset so that a later call can try again. Both events are subscribed together or
// not at all, and the flag keeps a second call from subscribing them twice.
void UIInterimMenu::Listen() {
    if (listening) return;
    AppController* a = app.Get();
    CoreController* c = core.Get();
    if (!a || !c) return;
    listening = true;
    a->onGameExited.Subscribe(this, &UIInterimMenu::ShowMainMenu);
    c->onGameStarted.Subscribe(this, &UIInterimMenu::Hide);
}

void UIInterimMenu::Update() {
    // A reward pop-up over the menu (the idle coins) takes the keys while it shows.
    if (!input || !IsShowing() || RewardScreenInFront()) return;
    // The return ends the key handling for this frame, so the press that went back does not also
    // reach the focus on the page it uncovered.
    if (input->BackPressed()) {
        HandleBack();
        return;
    }
    if (canvas) focus.HandleInput(*input);
}

Engine::ButtonWidget* UIInterimMenu::Button(std::string_view bind) const {
    return bound.Get<Engine::ButtonWidget>(bind);
}

// Each page has its own button named "Back", so it is looked up below the page's widget and not by
// a binding name. Null on the main page, or when the page has no widget or no such button.
Engine::ButtonWidget* UIInterimMenu::BackButton() const {
    Engine::Widget* shown = PageWidget(page);
    return page == Page::Main || !shown ? nullptr : shown->FindAs<Engine::ButtonWidget>("Back");
}

// A bound text wins; otherwise the text is read from the button's "Label" child. A name that leads
// to neither gives an empty string.
std::string UIInterimMenu::LabelOf(std::string_view bind) const {
    if (auto* text = bound.Get<Engine::TextWidget>(bind)) return text->Text();
    Engine::ButtonWidget* b = Button(bind);
    auto* label = b ? b->FindAs<Engine::TextWidget>("Label") : nullptr;
    return label ? label->Text() : std::string();
}

bool UIInterimMenu::IsShowing() const {
    return root && root->active;
}

// True on the controls, about and privacy pages as well. IsShowing is asked too because Hide
// leaves the page field as it was, so it may still say Settings while the screen is closed.
bool UIInterimMenu::SettingsShowing() const {
    return IsShowing() && page != Page::Main;
}

bool UIInterimMenu::ConfirmShowing() const {
    return IsShowing() && confirmPopup && confirmPopup->IsOpen();
}

void UIInterimMenu::ShowMainMenu() {
    // The run is over by now, so a later step back from the settings must not call into its pause
    // panel.
    backToRun = nullptr;
    Listen();
    // The main menu shows in the menu state; this screen opens over it from its settings button, or
    // at the first showing on the page the command line asked for.
    if (firstPage && *firstPage != Page::Main)
        ShowPage(*firstPage);
    else if (IsShowing())
        Hide();
    // Used up by the first call, whatever it held: with About set, the first call opens the about
    // page and the next one hides the screen.
    firstPage.reset();
}

// The pop-up is closed along with the screen, so that it is not still open, with its question, the
// next time the screen shows.
void UIInterimMenu::Hide() {
    if (confirmPopup && confirmPopup->IsOpen()) confirmPopup->Close();
    if (root) root->active = false;
    focus.ClearScope();
}

void UIInterimMenu::ShowSettings(bool on) {
    ShowPage(on ? Page::Settings : Page::Main);
}

void UIInterimMenu::ShowSettingsOverRun(std::function<void()> back) {
    // Kept until HandleBack leaves the settings page. Going from there to controls and back does
    // not call it, since that step ends on the settings page again.
    backToRun = std::move(back);
    if (root) root->active = true;
    ShowPage(Page::Settings);
}

// Null for the main page, which has no widget here, and for a page the layout does not bind;
// callers must check.
Engine::Widget* UIInterimMenu::PageWidget(Page p) const {
    switch (p) {
    case Page::Main:
        return nullptr;
    case Page::Settings:
        return bound.Find("settingsPage");
    case Page::Controls:
        return bound.Find("controlsPage");
    case Page::About:
        return bound.Find("aboutPage");
    case Page::Privacy:
        return bound.Find("privacyPage");
    }
    return nullptr;
}

void UIInterimMenu::ShowPage(Page shown) {
    page = shown;
    // The main page is the main menu beneath: going there closes this screen.
    if (shown == Page::Main) {
        Hide();
        return;
    }
    // The root has to be active before FocusTopmost below, which does nothing while the screen is
    // hidden.
    if (root) root->active = true;
    for (Page p : {Page::Main, Page::Settings, Page::Controls, Page::About, Page::Privacy})
        if (Engine::Widget* w = PageWidget(p)) w->active = p == shown;
    Refresh();
    FocusTopmost();
}

// The focus moves on the pop-up while it is open, else on the page shown; it starts on the page's
// first button so that a key press always has something to move from.
void UIInterimMenu::FocusTopmost() {
    if (!canvas || !IsShowing()) return;
    Engine::Widget* scope = ConfirmShowing() ? static_cast<Engine::Widget*>(confirmPopup) : PageWidget(page);
    if (!scope) return;
    focus.SetScope(*canvas, *scope);
    // A confirmation starts on No, so that a key pressed in haste does not reset the progress or
    // quit. If that button is not bound, the first focusable one in the pop-up is taken, and with
    // none at all the focus is set to null.
    Engine::ButtonWidget* first = ConfirmShowing() ? Button("confirmNo") : nullptr;
    if (!first) {
        const std::vector<Engine::ButtonWidget*> all = focus.Focusables();
        if (!all.empty()) first = all.front();
    }
    focus.Focus(first);
}

// Without a pop-up the action is dropped, never run unasked. Only one action can wait: a second
// call replaces the first.
void UIInterimMenu::Confirm(const std::string& questionKey, std::function<void()> action) {
    if (!confirmPopup) return;
    confirmed = std::move(action);
    if (auto* text = bound.Get<Engine::TextWidget>("confirmText"))
        text->SetText(HudWidgets::Localize(questionKey));
    confirmPopup->Open();
    FocusTopmost();
}

// Takes one step per call, from the top layer down: the pop-up, then a sub-page to the settings,
// then the settings to the run or the main menu. The result tells the caller whether there was
// anything to leave.
bool UIInterimMenu::HandleBack() {
    if (!IsShowing()) return false;
    if (ConfirmShowing()) {
        confirmed = nullptr;
        confirmPopup->Close();
        FocusTopmost();
        return true;
    }
    switch (page) {
    case Page::Main:
        return false;
    case Page::Settings:
        if (backToRun) {
            // Moved to a local and cleared before the call, so that it runs once and may itself
            // open the settings again with a new callback, which clearing afterwards would wipe
            // out. The explicit null is needed because a moved-from std::function is left in an
            // unspecified state.
            const std::function<void()> back = std::move(backToRun);
            backToRun = nullptr;
            Hide();
            back();
            return true;
        }
        Hide();
        return true;
    default:
        ShowPage(Page::Settings);
        return true;
    }
}

// The order matters: LocalizeTexts writes the plain text of every authored key, and
// RefreshSettings then writes the labels that carry a value, such as "on" or "50 %", over it.
void UIInterimMenu::Refresh() {
    if (!root) return;
    LocalizeTexts();
    RefreshSettings();
}

void UIInterimMenu::LocalizeTexts() {
    for (const auto& [path, key] : textKeys) {
        Engine::Widget* w = path.empty() ? root : root->Find(path);
        // A key authored on a button belongs to its "Label" child. A path that finds no widget
        // passes both casts as null and is skipped.
        if (dynamic_cast<Engine::ButtonWidget*>(w)) w = w->Find("Label");
        if (auto* text = dynamic_cast<Engine::TextWidget*>(w)) text->SetText(HudWidgets::Localize(key));
    }
}

void UIInterimMenu::RefreshSettings() {
    const AppSettings* s = settings.Get();
    // Without settings the version and about texts below are not filled in either, though they do
    // not depend on them.
    if (!s) return;
    auto label = [this](std::string_view bind, std::string_view key, const std::string& value) {
        Engine::ButtonWidget* b = Button(bind);
        if (auto* text = b ? b->FindAs<Engine::TextWidget>("Label") : nullptr)
            text->SetText(HudWidgets::LocalizeFormat(key, std::array{value}));
    };
    label("vibration", "settings_vibration", OnOff(s->VibrationsEnabled()));
    label("sound", "settings_sound", OnOff(s->AudioEnabled()));
    label("joystick", "settings_joystick", OnOff(s->JoystickEnabled()));
    label("music", "settings_music", Percent(s->MusicVolume()));
    label("effects", "settings_effects", Percent(s->EffectsVolume()));
    label("language", "settings_language",
          s->Language().empty() ? HudWidgets::Localize("settings_language_device") : s->Language());
    // The localization key is built from the stored mode, so a new window mode also needs a text
    // under "settings_window_" followed by its name.
    label("windowMode", "settings_window", HudWidgets::Localize("settings_window_" + s->WindowMode()));
    label("interfaceScale", "settings_scale", Percent(s->InterfaceScale()));
    label("damageNumbers", "settings_damage_numbers", OnOff(s->DamageNumbers()));
    label("screenShake", "settings_screen_shake", OnOff(s->ScreenShake()));
    if (auto* v = bound.Get<Engine::TextWidget>("version"))
        v->SetText(HudWidgets::LocalizeFormat("settings_version", std::array{version}));
    if (auto* about = bound.Get<Engine::TextWidget>("aboutText"))
        about->SetText(HudWidgets::LocalizeFormat("about_text", std::array{version}));
}

// Builds the widgets first, because the lookups, the pop-up hook and ConnectButtons all read
// bound. The texts are collected from the layout data, as it is the layout that holds their keys.
void UIInterimMenu::BindWidgets(Engine::Widget& parent, Engine::Canvas* c) {
    canvas = c;
    bound = Engine::BuildWidgets(layout, parent, Toolkit::UIText::Localize);
    root = bound.root;
    textKeys.clear();
    CollectTextKeys(layout, "", textKeys);
    // A missing widget is reported here and the menu goes on without it; the code that uses a
    // binding checks it for null.
    for (const std::string& missing : bound.Missing(RequiredBindings()))
        Engine::Log::Error("UIInterimMenu: the layout binds no widget \"{}\"", missing);
    confirmPopup = bound.Get<Engine::PopupWidget>("confirm");
    if (confirmPopup) {
        confirmPopup->active = false;
        // However the pop-up closes, the waiting action goes with it, so an old question cannot be
        // answered later.
        confirmPopup->onClose = [this] { confirmed = nullptr; };
    }
    ConnectButtons();
    if (root) root->active = false; // shown when the game enters the menu state
}

void UIInterimMenu::ConnectButtons() {
    // The click handlers keep a handle and look the menu up at each click, so a click that comes
    // after the component is gone does nothing.
    const Engine::ComponentHandle<UIInterimMenu> self(this);
    auto on = [this, self](std::string_view bind, auto action) {
        Engine::ButtonWidget* b = Button(bind);
        if (!b) return;
        b->onClick.Add([self, action] {
            if (UIInterimMenu* m = self.Get()) {
                action(*m);
                m->Refresh();
            }
        });
    };
    // A setting changed from its button, then the labels refreshed.
    auto set = [on](std::string_view bind, auto change) {
        on(bind, [change](UIInterimMenu& m) {
            if (AppSettings* s = m.settings.Get()) change(*s);
        });
    };
    set("vibration", [](AppSettings& s) { s.SetVibrationsEnabled(!s.VibrationsEnabled()); });
    set("sound", [](AppSettings& s) { s.SetAudioEnabled(!s.AudioEnabled()); });
    set("joystick", [](AppSettings& s) { s.SetJoystickEnabled(!s.JoystickEnabled()); });
    set("music", [](AppSettings& s) { s.SetMusicVolume(NextStep(kVolumes, s.MusicVolume())); });
    set("effects", [](AppSettings& s) { s.SetEffectsVolume(NextStep(kVolumes, s.EffectsVolume())); });
    set("language", [](AppSettings& s) { s.SetLanguage(NextOf(kLanguages, s.Language())); });
    set("windowMode", [](AppSettings& s) {
        // Windowed, fullscreen, borderless, then windowed again; a stored mode outside the list
        // goes to windowed.
        static constexpr std::array kModes{kWindowModeWindowed, kWindowModeFullscreen, kWindowModeBorderless};
        s.SetWindowMode(std::string(NextOf(kModes, std::string_view(s.WindowMode()))));
    });
    set("interfaceScale", [](AppSettings& s) { s.SetInterfaceScale(NextStep(kScales, s.InterfaceScale())); });
    set("damageNumbers", [](AppSettings& s) { s.SetDamageNumbers(!s.DamageNumbers()); });
    set("screenShake", [](AppSettings& s) { s.SetScreenShake(!s.ScreenShake()); });
    on("controls", [](UIInterimMenu& m) { m.ShowPage(Page::Controls); });
    on("about", [](UIInterimMenu& m) { m.ShowPage(Page::About); });
    on("privacy", [](UIInterimMenu& m) { m.ShowPage(Page::Privacy); });
    on("resetProgress", [](UIInterimMenu& m) {
        // The question may wait on the screen for a while, so the action looks the menu up again
        // when Yes is pressed.
        const Engine::ComponentHandle<UIInterimMenu> menu(&m);
        m.Confirm("confirm_reset", [menu] {
            UIInterimMenu* self = menu.Get();
            AppController* a = self ? self->app.Get() : nullptr;
            if (!a) return;
            // A new player's data: the first world again, which a new player starts at once.
            self->Hide();
            a->ResetProgress();
        });
    });
    on("quit", [](UIInterimMenu& m) {
        const Engine::ComponentHandle<UIInterimMenu> menu(&m);
        m.Confirm("confirm_quit", [menu] {
            UIInterimMenu* self = menu.Get();
            if (self && self->onQuit) self->onQuit();
        });
    });
    on("confirmYes", [](UIInterimMenu& m) {
        // Taken out before Close, whose onClose hook clears confirmed; closing first would lose
        // the action. The pop-up is gone by the time the action runs, so the action may open
        // another one.
        std::function<void()> action = std::move(m.confirmed);
        m.confirmed = nullptr;
        if (m.confirmPopup) m.confirmPopup->Close();
        if (action) action();
        // Brings the focus back to the page when the action left the screen open; after a reset
        // the screen is hidden and this does nothing.
        m.FocusTopmost();
    });
    // HandleBack finds the pop-up open, so No and the back key take the same path.
    on("confirmNo", [](UIInterimMenu& m) { m.HandleBack(); });
    // Every page's own back button.
    for (Page p : {Page::Settings, Page::Controls, Page::About, Page::Privacy})
        if (Engine::Widget* w = PageWidget(p))
            if (auto* back = w->FindAs<Engine::ButtonWidget>("Back"))
                back->onClick.Add([self] {
                    if (UIInterimMenu* m = self.Get()) m->HandleBack();
                });
}

} // namespace Wavecity
