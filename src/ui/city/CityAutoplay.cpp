/*
 * Plays the city screen through a pointer of its own, one small step per Update. With the pointer
 * up it picks the next button to press: the city entry, a reward's confirmation, the upgrade
 * button or the way back. With it down, the following frames either lift a tap or keep the upgrade
 * button held until UICity stops paying. WantsToSpend decides when to enter, and Busy tells others
 * to keep off meanwhile.
 */
#include "ui/city/CityAutoplay.h"

#include "city/CityBuildingController.h"
#include "city/CityBuildingScene.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/input/InputState.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "gamecore/defs/LevelDef.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "run/CoreController.h"
#include "ui/city/UICity.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIMainNavBar.h"

namespace Wavecity {

namespace {
// A pointer of its own, apart from the other bots'.
constexpr int kCityPointerId = 8;

bool Shown(const Engine::Widget* w) {
    return w && w->ActiveInHierarchy();
}
} // namespace

// Update does nothing until both pointers are set.
void CityAutoplay::Bind(Engine::InputState* in, Engine::Canvas* c) {
    input = in;
    canvas = c;
}

// The city's id comes from the current level's definition, so without a level or a scene the id
// stays empty and the answer is no. A player looking at an older world also gets a no, even with
// coins in hand.
bool CityAutoplay::WantsToSpend() const {
    const UICity* c = city.Get();
    const UIMainMenu* m = menu.Get();
    const UIInterimMenu* s = settings.Get();
    AppController* a = c ? c->App() : nullptr;
    CityBuilding::CityBuildingController* controller = c ? c->Controller() : nullptr;
    if (!a || !controller || !m || !m->IsShowing() || (s && s->IsShowing())) return false;
    if (!CityBuilding::CityBuildingController::IsFeatureActive()) return false;
    if (a->GetPlayingLevel() != a->GetPlayerLevel()) return false;
    const AppInventoryController* inventory = a->appInventoryController.Get();
    if (!inventory || inventory->GetCityCurrencies() <= 0) return false;
    const CoreController* core = a->coreGame.Get();
    const LevelDef* level = core ? core->CurrentLevelDef : nullptr;
    const CityBuilding::CityBuildingScene* scene = c->scene.Get();
    const std::string id = level && scene ? scene->CityIdOf(level->city) : std::string();
    return !id.empty() && !controller->IsCityCompleted(id);
}

// A pointer still down counts as busy even when the screen has just closed, because its release is
// still due.
bool CityAutoplay::Busy() const {
    const UICity* c = city.Get();
    return down || (c && c->IsOpen()) || WantsToSpend();
}

void CityAutoplay::Update() {
    UICity* c = city.Get();
    if (!c || !input || !canvas) return;
    if (down && !holding) { // a tap lifts on the frame after it went down
        Release();
        return;
    }
    if (holding) {
        // Finishing one building does not end the hold: UICity moves on to the next and Paying()
        // stays true.
        if (!c->Paying()) Release(); // the coins or the city ran out
        return;
    }
    if (!c->IsOpen()) {
        // Passing null when there is nothing to spend on drops the remembered target, so a later
        // wish to enter waits its full time again.
        TapWhenReady(WantsToSpend() ? CityEntry() : nullptr);
        return;
    }
    if (c->RewardShowing()) { // the menu's world rewards are answered by the campaign's bot
        TapWhenReady(Shown(c->Button("rewardOk")) ? c->Button("rewardOk") : nullptr);
        return;
    }
    Engine::ButtonWidget* upgrade = c->Button("upgrade");
    if (Shown(upgrade) && c->Unlocked()) {
        if (++lookedFrames < framesBeforeTap) return;
        lookedFrames = 0;
        Press(*upgrade);
        // Without this flag the next Update would treat the press as a tap and lift it.
        holding = true;
        ++holds;
        return;
    }
    // Reached when the upgrade button is hidden or the world is locked, so there is nothing left
    // to pay for here.
    TapWhenReady(c->Button("back"));
}

Engine::ButtonWidget* CityAutoplay::CityEntry() const {
    // The city opens from the navigation bar, as a player finds it.
    const auto* bar = GetScene().FindComponent<UIMainNavBar>(true);
    return bar && bar->IsShowing() ? bar->Button("city") : nullptr;
}

// The position is kept in `at` so that Release lifts where the press went down, even if the widget
// has since moved or been hidden.
void CityAutoplay::Press(Engine::Widget& widget) {
    canvas->Layout();
    at = canvas->CanvasToScreen(widget.WorldCenter());
    input->PointerDown(kCityPointerId, at);
    down = true;
}

void CityAutoplay::Release() {
    input->PointerUp(kCityPointerId, at);
    down = false;
    holding = false;
}

// Counts the frames on which the same widget is shown, and starts over when the target changes.
// With framesBeforeTap at 20, the twentieth such call presses. Clearing `looking` afterwards makes
// a second tap on the same widget wait again.
void CityAutoplay::TapWhenReady(Engine::Widget* widget) {
    if (widget != looking) {
        looking = widget;
        lookedFrames = 0;
    }
    if (!Shown(widget) || ++lookedFrames < framesBeforeTap) return;
    Press(*widget);
    looking = nullptr;
}

} // namespace Wavecity
