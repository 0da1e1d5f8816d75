#include "ui/screens/UIGameOver.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/CoreDef.h"
#include "meta/AppController.h"
#include "publisher/MetaServices.h"
#include "run/CoreController.h"
#include "run/pickups/CoreCurrenciesController.h"

namespace Wavecity {

namespace {
constexpr std::string_view kPlacement = "GameOver_Respawn";
}

void UIGameOver::VisitFields(Engine::FieldVisitor& v) {
    UIMenu::VisitFields(v);
    v.Field("defaultRespawnDuration", defaultRespawnDuration);
}

std::span<const std::string_view> UIGameOver::RequiredBindings() const {
    static constexpr std::string_view kNames[] = {"title",   "score", "level",       "kills",
                                                  "coins",   "retry", "respawnCont", "respawnGauge",
                                                  "respawn", "skip",  "backToMenu"};
    return kNames;
}

void UIGameOver::OnBound() {
    endStats.Bind(*this);
    Engine::TextWidget* score = Text("score");
    scoreCounter.delay = 0.05f;
    scoreCounter.incDuration = 0.25f;
    scoreCounter.display = [score](const std::string& shown) {
        if (score) score->SetText(shown);
    };
    OnClick("respawn", [this] { Respawn(); });
    OnClick("skip", [this] { BackToMenu(); });
    OnClick("backToMenu", [this] { BackToMenu(); });
}

Engine::ButtonWidget* UIGameOver::FirstFocus() const {
    return respawnShown ? Button("respawn") : Button("backToMenu");
}

void UIGameOver::Show() {
    UIMenu::Show();
    GetScene().GetTime().SetTimeScale(0);
    Block();
    leaving = false;
    respawnRequested = false;
    const CoreController* c = core.Get();
    const CoreCurrenciesController* currencies = c ? c->Currencies() : nullptr;
    scoreCounter.Init(0);
    scoreCounter.SetTargetValue(c ? c->Score : 0);
    AppController* app = appController.Get();
    const int64_t playerLevel = app ? app->GetPlayerLevel() : (c ? c->CurrentLevelIdx : 0);
    endStats.Setup(c ? c->AiKilledLevel : 0, currencies ? currencies->CurrenciesWon : 0, 0, playerLevel,
                   false);
    showTime = float(GetTime().UnscaledNow());
    const CoreDef* def = c ? c->def.Get() : nullptr;
    duration = def ? def->maxRespawnDuration : defaultRespawnDuration;
    MetaServices* services = MetaServices::Instance();
    if (services && duration > 0 && services->IsRewardedVideoAvailable()) {
        respawnShown = true;
        respawnRatio = 1;
        SetActive("respawnCont", true);
        SetActive("retry", false);
        if (IPublisherKit* kit = services->Kit()) kit->RewardedVideoButtonShown(kPlacement);
    } else {
        respawnShown = false;
        respawnRatio = 0;
        ShowRetry();
        onRespawnDeclined.Raise();
    }
    if (auto* gauge = dynamic_cast<Engine::ImageWidget*>(Bound("respawnGauge")))
        gauge->fillAmount = respawnRatio;
}

void UIGameOver::ShowRetry() {
    SetActive("respawnCont", false);
    SetActive("retry", true);
}

void UIGameOver::Hide() {
    respawnShown = false;
    UIMenu::Hide();
}

void UIGameOver::Decline() {
    if (!respawnShown) return;
    respawnShown = false;
    respawnRatio = 0;
    ShowRetry();
    // The game runs again behind the screen.
    GetScene().GetTime().SetTimeScale(1);
    onRespawnDeclined.Raise();
}

void UIGameOver::Respawn() {
    if (!respawnShown || respawnRequested || !IsShowing()) return;
    MetaServices* services = MetaServices::Instance();
    if (!services) return;
    respawnRequested = true;
    const Engine::ComponentHandle<UIGameOver> self(this);
    services->ShowRewardedVideo(
        [self](bool watched) {
            UIGameOver* screen = self.Get();
            if (!screen) return;
            screen->respawnRequested = false;
            // Not watched, or answered once already: the screen stays as it is.
            if (!watched || !screen->respawnShown || !screen->IsShowing()) return;
            screen->respawnShown = false;
            screen->Hide();
            screen->GetScene().GetTime().SetTimeScale(1);
            if (CoreController* c = screen->core.Get()) c->Respawn();
        },
        kPlacement);
}

void UIGameOver::BackToMenu() {
    if (!IsShowing() || leaving || respawnRequested) return;
    leaving = true;
    // Leaving while the revive is on offer declines it.
    Decline();
    const Engine::ComponentHandle<UIGameOver> self(this);
    auto leave = [self](bool) {
        UIGameOver* screen = self.Get();
        if (!screen || !screen->IsShowing()) return;
        screen->Hide();
        screen->GetScene().GetTime().SetTimeScale(1);
        screen->UIMenu::BackToMenu();
    };
    if (MetaServices* services = MetaServices::Instance())
        services->ShowInterstitial([leave] { leave(true); });
    else
        leave(true);
}

void UIGameOver::Update() {
    if (!IsShowing()) return;
    endStats.Update(GetTime().UnscaledDeltaTime());
    scoreCounter.Update(GetTime().UnscaledDeltaTime());
    if (!respawnShown) return;
    // The countdown waits while a video plays.
    if (respawnRequested) {
        showTime += GetTime().UnscaledDeltaTime();
        return;
    }
    const float now = float(GetTime().UnscaledNow());
    respawnRatio = duration > 0 ? 1 - (now - showTime) / duration : 0;
    if (respawnRatio > 0) {
        if (auto* gauge = dynamic_cast<Engine::ImageWidget*>(Bound("respawnGauge")))
            gauge->fillAmount = respawnRatio;
        return;
    }
    Decline();
}

} // namespace Wavecity
