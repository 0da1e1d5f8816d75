#pragma once
// The start of the game: a progress bar while the publisher's kit initializes, shown at least one
// second; then the kit's A/B configuration is started and the game is loaded (what that means is the
// application's: `loadGameScene`). The view draws the bar over everything until then.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Routine.h"

#include <functional>

namespace Engine {
class ImageWidget;
class Widget;
} // namespace Engine

namespace Wavecity {

class LoadingController : public Engine::Component {
    WAVECITY_COMPONENT(LoadingController)
public:
    static constexpr float MINIMUM_WAIT = 1.0f;
    static constexpr float PERCENT_PER_STEP = 0.05f;

    // Loads the game; called once, at the end of the sequence.
    std::function<void()> loadGameScene;

    float LoadingProgress() const { return progress; }
    bool Done() const { return done; }
    void LoadGameScene();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine InitialLoad();
    bool KitReady() const;
    float progress = 0;
    bool sdkLoaded = false;
    double startTime = 0;
    bool done = false;
    Engine::Subscription initialized;
};

class LoadingScreenView : public Engine::Component {
    WAVECITY_COMPONENT(LoadingScreenView)
public:
    Engine::ComponentHandle<LoadingController> _controller;

    // A full-screen layer with the bar; removed when the game is loaded.
    void BindWidgets(Engine::Widget& parent);
    void UpdateTimer(float progress);
    void Hide();

protected:
    void Update() override;

private:
    Engine::Widget* root = nullptr;
    Engine::ImageWidget* _loadingBar = nullptr;
};

} // namespace Wavecity
