#include "ui/menu/CampaignAutoplay.h"

#include "engine/input/InputState.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/Canvas.h"
#include "meta/AppController.h"
#include "ui/city/CityAutoplay.h"
#include "ui/hud/UIRunEndPanel.h"
#include "ui/menu/UIInterimMenu.h"

namespace Wavecity {

namespace {
// A pointer of its own, apart from the in-run bot's.
constexpr int kCampaignPointerId = 7;
} // namespace

void CampaignAutoplay::VisitFields(Engine::FieldVisitor& v) {
    v.Field("app", app);
    v.Field("menu", menu);
    v.Field("endPanel", endPanel);
    v.Field("framesBeforeTap", framesBeforeTap);
}

void CampaignAutoplay::Bind(Engine::InputState* in, Engine::Canvas* c) {
    input = in;
    canvas = c;
}

void CampaignAutoplay::Update() {
    if (held) { // a tap lifts on the frame after it went down
        input->PointerUp(kCampaignPointerId, heldAt);
        held = false;
        return;
    }
    AppController* a = app.Get();
    if (!a || !input || !canvas) return;
    if (const CityAutoplay* c = city.Get(); c && c->Busy()) return;
    Engine::Widget* target = nullptr;
    if (UIRunEndPanel* panel = endPanel.Get(); panel && panel->IsFinal()) {
        const bool nextWorld = panel->victory && a->LevelUnlocked(a->GetPlayingLevel() + 1) &&
                               a->GetPlayingLevel() < a->GetMaxLevelIdx();
        target = nextWorld ? panel->NextLevelButton() : panel->PlayAgainButton();
    } else if (UIInterimMenu* m = menu.Get(); m && m->IsShowing()) {
        if (m->SettingsShowing())
            target = m->BackButton();
        else if (m->BrowsedWorld() < a->GetPlayerLevel())
            target = m->NextWorldButton();
        else
            target = m->PlayButton();
    }
    TapWhenReady(target);
}

void CampaignAutoplay::TapWhenReady(Engine::Widget* widget) {
    if (widget != looking) {
        looking = widget;
        lookedFrames = 0;
    }
    if (!widget || ++lookedFrames < framesBeforeTap) return;
    canvas->Layout();
    heldAt = canvas->CanvasToScreen(widget->WorldCenter());
    input->PointerDown(kCampaignPointerId, heldAt);
    held = true;
    looking = nullptr;
    ++taps;
}

} // namespace Wavecity
