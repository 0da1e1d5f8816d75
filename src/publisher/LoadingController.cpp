/*
 * Holds the game back behind a progress bar until the publisher's kit is ready and the minimum
 * wait is over. The controller listens to the kit from Awake, waits in a routine begun in Start,
 * then starts the A/B configuration and calls the application's loader. The view only reads the
 * controller's progress each frame and draws it.
 */
#include "publisher/LoadingController.h"

#include "engine/core/Log.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "publisher/IPublisherKit.h"
#include "publisher/MetaServices.h"

namespace Wavecity {

namespace {
IPublisherKit* KitOf() {
    MetaServices* services = MetaServices::Instance();
    return services ? services->Kit() : nullptr;
}
} // namespace

void LoadingController::Awake() {
    sdkLoaded = false;
    if (IPublisherKit* kit = KitOf())
        initialized = kit->onInitializationFinished.Subscribe([this](bool) { sdkLoaded = true; });
}

void LoadingController::Start() {
    StartRoutine(InitialLoad());
}

void LoadingController::OnDestroy() {
    // The subscribed callback captures this controller, so it must not outlive it.
    initialized = {};
}

bool LoadingController::KitReady() const {
    // A kit that finished before this controller listened would never say so again.
    const IPublisherKit* kit = KitOf();
    // The event's success flag is ignored, so a failed initialization also ends the wait.
    return sdkLoaded || (kit && kit->IsInitialized());
}

Engine::Routine LoadingController::InitialLoad() {
    Engine::Log::Info("LOADING STARTED...");
    startTime = GetTime().Now();
    progress = 0;
    while (!KitReady() || GetTime().Now() - startTime < MINIMUM_WAIT) {
        co_await Engine::WaitForSeconds(0.1);
        // The bar follows time, not the kit: steps of 0.05 every 0.1 s make it about half full
        // after one second, and the end of the wait moves it straight to 1.
        if (progress <= 1) progress += PERCENT_PER_STEP;
    }
    progress = 1;
    initialized = {};
    // The local kit rereads its remote settings in this call, so it comes before the game is
    // loaded.
    if (IPublisherKit* kit = KitOf()) kit->StartAbTestInitialization();
    Engine::Log::Info("LOADING MAIN SCENE...");
    LoadGameScene();
}

void LoadingController::LoadGameScene() {
    if (done) return;
    // Set before the loader runs, so a call made from inside it returns at once.
    done = true;
    if (loadGameScene) loadGameScene();
}

void LoadingScreenView::BindWidgets(Engine::Widget& parent) {
    Engine::ImageWidget& panel = parent.Add<Engine::ImageWidget>("Loading");
    panel.Stretch();
    panel.color = Engine::Color(0.05f, 0.07f, 0.12f, 1);
    panel.inputBlocker = true;
    root = &panel;
    Engine::TextWidget& title = panel.Add<Engine::TextWidget>("Title");
    title.SetText("Wavecity");
    title.fontSize = 110;
    title.anchorMin = title.anchorMax = {0.5f, 0.6f};
    title.sizeDelta = {960, 160};
    Engine::ImageWidget& back = panel.Add<Engine::ImageWidget>("BarBack");
    back.color = Engine::Color(1, 1, 1, 0.15f);
    back.anchorMin = back.anchorMax = {0.5f, 0.4f};
    back.sizeDelta = {700, 36};
    _loadingBar = &back.Add<Engine::ImageWidget>("Bar");
    _loadingBar->Stretch();
    _loadingBar->color = Engine::Color(0.3f, 0.75f, 0.95f, 1);
    _loadingBar->fillMethod = Engine::FillMethod::Horizontal;
    _loadingBar->fillAmount = 0;
}

void LoadingScreenView::UpdateTimer(float progress) {
    if (_loadingBar) _loadingBar->fillAmount = progress;
}

void LoadingScreenView::Update() {
    if (const LoadingController* controller = _controller.Get()) UpdateTimer(controller->LoadingProgress());
}

void LoadingScreenView::Hide() {
    // The layer is only switched off; its widgets stay under their parent.
    if (root) root->active = false;
}

} // namespace Wavecity
