/*
 * Joins the pause panel to its surroundings through handles looked up at each call, so that a
 * callback outliving the menu or the panel does nothing.
 */
#include "ui/pause/PauseWiring.h"

#include "engine/app/AppRunner.h"
#include "ui/hud/Hud.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/pause/UIPausePanel.h"

namespace Wavecity {

void WirePausePanel(const HudObjects& hud, Engine::ComponentHandle<AppController> app, UIInterimMenu& menu,
                    Engine::AppRunner& runner) {
    UIPausePanel* pause = hud.pause.Get();
    if (!pause) return;
    pause->app = app;
    const Engine::ComponentHandle<UIInterimMenu> settings(&menu);
    pause->openSettings = [settings](std::function<void()> back) {
        if (UIInterimMenu* m = settings.Get()) m->ShowSettingsOverRun(std::move(back));
    };
    const Engine::ComponentHandle<UIPausePanel> panel = hud.pause;
    // Getting the focus back is ignored, so the run stays paused until the player resumes it.
    runner.onFocusChanged = [panel](bool focused) {
        if (UIPausePanel* p = panel.Get(); p && !focused) p->OnFocusLost();
    };
}

} // namespace Wavecity
