/*
 * Stops a run by setting the time scale to 0 and shows a panel with the items in hand, from which
 * the player resumes, opens the settings or quits. Pause and Resume are a pair around the saved
 * time scale and the input blocker. The flags showing, confirmShown and settingsShown tell which
 * layer is on top, and both the key handling and the focus follow them. UIPauseKeys passes the
 * keys in during Update; LateUpdate then brings the widgets in line with the flags.
 */
#include "ui/pause/UIPausePanel.h"

#include "engine/core/Log.h"
#include "engine/input/InputActions.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/MenuWidgets.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "meta/AppController.h"
#include "player/Player.h"
#include "player/progress/ItemDef.h"
#include "player/progress/ItemHandler.h"
#include "player/progress/ItemsController.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"
#include "ui/levelup/UILevelUp.h"

#include <algorithm>
#include <array>

namespace Wavecity {

void UIPausePanel::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
    v.Field("entryLayout", entryLayout);
    v.Field("core", core);
}

std::span<const std::string_view> UIPausePanel::RequiredBindings() {
    static constexpr std::string_view kNames[] = {"resume",  "settings",   "quit",      "inHand",
                                                  "confirm", "confirmYes", "confirmNo", "prompt"};
    return kNames;
}

bool UIPausePanel::IsShowing() const {
    return showing;
}

// Refusing while the panel shows also protects timeScaleBefore: a second Pause would save the 0
// set by the first, and Resume would leave the run frozen.
bool UIPausePanel::CanPause() const {
    if (showing) return false;
    if (screenOver && screenOver()) return false;
    const CoreController* run = core.Get();
    return run && run->CurrentState() == &run->GS_STARTED;
}

// The blocker is added and removed under the same object handle, so calls must alternate between
// on and off; the callers see to it by checking showing or confirmShown first.
void UIPausePanel::SetPaused(bool on) {
    showing = on;
    if (on) {
        InputController::AddBlocker(Object().Handle());
        Toolkit::UIMenuBase::Show();
    } else {
        InputController::RemoveBlocker(Object().Handle());
        Toolkit::UIMenuBase::Hide();
    }
}

void UIPausePanel::Pause() {
    if (!CanPause()) return;
    Engine::Time& time = GetScene().GetTime();
    // Saved rather than assumed to be 1: if something else had already stopped time at 0, Resume
    // goes back to 0 and not to a running game.
    timeScaleBefore = time.TimeScale();
    time.SetTimeScale(0);
    confirmShown = false;
    settingsShown = false;
    // The list has to be collected before RefreshWidgets, which builds the entries from it.
    CollectInHand();
    SetPaused(true);
    RefreshWidgets();
    FocusTopmost();
}

void UIPausePanel::Resume() {
    if (!showing) return;
    if (confirm && confirm->IsOpen()) confirm->Close();
    confirmShown = false;
    GetScene().GetTime().SetTimeScale(timeScaleBefore);
    SetPaused(false);
    // Comes last because closing the pop-up above can run its onClose hook, which answers No and
    // puts the focus back on the panel.
    focus.ClearScope();
}

// Only asks; AnswerQuit does the leaving. The flag is set before FocusTopmost, which reads it to
// choose the pop-up over the panel.
void UIPausePanel::TryQuit() {
    if (!showing || !app) return;
    confirmShown = true;
    if (confirm) confirm->Open();
    FocusTopmost();
}

void UIPausePanel::AnswerQuit(bool yes) {
    if (!confirmShown) return;
    // Cleared before Close, because the pop-up's onClose hook answers No while the flag is set: a
    // Yes would otherwise be answered a second time as No.
    confirmShown = false;
    if (confirm && confirm->IsOpen()) confirm->Close();
    if (!yes) {
        FocusTopmost();
        return;
    }
    // Leaving the run: the menu runs on normal time, and no panel of the run stays behind.
    SetPaused(false);
    focus.ClearScope();
    if (UILevelUp* panel = levelUp.Get(); panel && panel->IsShowing()) panel->Hide();
    // Set to 1 and not to timeScaleBefore, which can be 0 when the pause came over a panel that
    // had stopped time.
    GetScene().GetTime().SetTimeScale(1);
    if (AppController* a = app.Get()) a->Quit();
}

void UIPausePanel::OpenSettings() {
    if (!showing || !openSettings) return;
    settingsShown = true;
    // Only the widget is hidden: showing stays true, so the run remains paused under the settings
    // screen.
    if (widget) widget->active = false;
    const Engine::ComponentHandle<UIPausePanel> self(this);
    openSettings([self] {
        UIPausePanel* panel = self.Get();
        // A second call of the callback, or one after a new pause has reset the flag, does
        // nothing.
        if (!panel || !panel->settingsShown) return;
        panel->settingsShown = false;
        // The key that closed the settings is still pressed in this frame; without this mark
        // HandleKeys could read it again and resume the run at once. LateUpdate clears it.
        panel->keysTaken = true;
        if (panel->widget) panel->widget->active = panel->showing;
        panel->FocusTopmost();
    });
}

// Goes through the check in Pause, so losing the focus outside a started run or while already
// paused changes nothing.
void UIPausePanel::OnFocusLost() {
    Pause();
}

void UIPausePanel::CollectInHand() {
    inHand.clear();
    CoreController* run = core.Get();
    Player* player = run ? run->CurrentPlayer.Get() : nullptr;
    const ItemsController* items = player ? player->Items() : nullptr;
    if (!items) return;
    for (const auto& owned : items->OwnedItems()) {
        const ItemDef* item = owned ? owned->Item : nullptr;
        // The character's own item is the character, not something it carries.
        if (!item || item->characterItem) continue;
        // Levels count from 0 in the data and from 1 on the screen: a stored 2 is shown as 3.
        const std::array level{std::to_string(owned->Level + 1)};
        inHand.push_back({player->GetItemLocalizedName(*item), player->GetItemSprite(*item),
                          Toolkit::UIText::LocalizeFormat("levelup_card_level", level),
                          bool(item->weaponPrefab) || item->isArmWeapon});
    }
    // Weapons first, each group in the order it was taken.
    std::stable_partition(inHand.begin(), inHand.end(), [](const InHand& e) { return e.weapon; });
    listDirty = true;
}

// Each layer returns before the one below it is looked at, so one press acts on the top layer
// alone: settings, then the quit question, then the panel.
void UIPausePanel::HandleKeys() {
    if (!input || keysTaken) return;
    using Engine::UiAction;
    if (!showing) {
        // The level-up panel has no way back of its own: B brings the pause panel over it.
        const UILevelUp* panel = levelUp.Get();
        const bool backOverLevelUp =
            panel && panel->IsShowing() && Engine::ActionPressed(*input, UiAction::Back);
        if (Engine::ActionPressed(*input, UiAction::Pause) || backOverLevelUp) Pause();
        return;
    }
    // The settings screen reads the keys while it is over the panel.
    if (settingsShown) return;
    // Back means No here, and the pause key does not resume while the question is open.
    if (confirmShown) {
        if (Engine::ActionPressed(*input, UiAction::Back))
            AnswerQuit(false);
        else if (canvas)
            focus.HandleInput(*input);
        return;
    }
    if (Engine::ActionPressed(*input, UiAction::Pause) || Engine::ActionPressed(*input, UiAction::Back)) {
        Resume();
        return;
    }
    if (canvas) focus.HandleInput(*input);
}

// Runs whether or not the panel shows, since the pause key has to be read while it is hidden.
void UIPauseKeys::Update() {
    if (UIPausePanel* p = panel.Get()) p->HandleKeys();
}

void UIPausePanel::FocusTopmost() {
    if (!canvas || !showing) return;
    Engine::Widget* scope = confirmShown && confirm ? static_cast<Engine::Widget*>(confirm) : widget;
    if (!scope) return;
    // The scope is set for taps as well, so that the first key pressed later already moves within
    // the right layer.
    focus.SetScope(*canvas, *scope);
    Engine::ButtonWidget* first = Button(confirmShown ? "confirmNo" : "resume");
    // The focus shows only for keys and gamepads; a tap needs none.
    if (input && Engine::DeviceMovesFocus(input->LastDevice()))
        focus.Focus(first);
    else
        focus.Focus(nullptr);
}

Engine::ButtonWidget* UIPausePanel::Button(std::string_view bind) const {
    return bound.Get<Engine::ButtonWidget>(bind);
}

void UIPausePanel::BindWidgets(Engine::Canvas& c, Engine::Widget& parent) {
    canvas = &c;
    bound = BuildLayout(parent, RequiredBindings());
    list = bound.Find("inHand");
    confirm = bound.Get<Engine::PopupWidget>("confirm");
    promptText = bound.Get<Engine::TextWidget>("prompt");
    const Engine::ComponentHandle<UIPausePanel> self(this);
    auto connect = [&](std::string_view bind, std::function<void(UIPausePanel&)> action) {
        if (Engine::ButtonWidget* b = Button(bind))
            b->onClick.Add([self, action] {
                if (UIPausePanel* p = self.Get()) action(*p);
            });
    };
    connect("resume", [](UIPausePanel& p) { p.Resume(); });
    connect("settings", [](UIPausePanel& p) { p.OpenSettings(); });
    connect("quit", [](UIPausePanel& p) { p.TryQuit(); });
    connect("confirmYes", [](UIPausePanel& p) { p.AnswerQuit(true); });
    connect("confirmNo", [](UIPausePanel& p) { p.AnswerQuit(false); });
    // A pop-up closed by anything but its two buttons counts as No, which keeps confirmShown from
    // staying set with no question on the screen.
    if (confirm)
        confirm->onClose = [self] {
            if (UIPausePanel* p = self.Get(); p && p->confirmShown) p->AnswerQuit(false);
        };
    widget->active = showing;
}

void UIPausePanel::LateUpdate() {
    // Cleared after the frame's Update calls, so the mark lasts for the rest of that frame and
    // keys work again in the next.
    keysTaken = false;
    RefreshWidgets();
}

// Called every frame, so the entries are rebuilt only when listDirty says a new pause collected
// them.
void UIPausePanel::RefreshWidgets() {
    if (!widget) return;
    widget->active = showing && !settingsShown;
    // A button with nothing wired behind it is hidden instead of doing nothing when pressed.
    if (Engine::ButtonWidget* b = Button("settings")) b->active = bool(openSettings);
    if (Engine::ButtonWidget* b = Button("quit")) b->active = bool(app);
    if (list && listDirty) {
        listDirty = false;
        list->RemoveAllChildren();
        for (const InHand& entry : inHand) {
            const Engine::WidgetBindings made =
                Engine::BuildWidgets(entryLayout, *list, Toolkit::UIText::Localize);
            if (auto* thumb = made.Get<Engine::ImageWidget>("thumb")) thumb->sprite = entry.sprite;
            if (auto* name = made.Get<Engine::TextWidget>("name")) name->SetText(entry.name);
            if (auto* level = made.Get<Engine::TextWidget>("level")) level->SetText(entry.level);
        }
    }
    if (promptText) {
        // What the keys do, for the device in use; nothing for taps.
        const Engine::InputDevice device = input ? input->LastDevice() : Engine::InputDevice::Touch;
        // An empty prompt for the pause action stands for a device without keys, and the whole
        // line is then left blank.
        const std::string_view resume = Engine::ActionPrompt(Engine::UiAction::Pause, device);
        const std::string_view press = Engine::ActionPrompt(Engine::UiAction::Confirm, device);
        promptText->SetText(resume.empty()
                                ? std::string()
                                : Toolkit::UIText::LocalizeFormat(
                                      "pause_prompt", std::array{std::string(press), std::string(resume)}));
    }
}

} // namespace Wavecity
