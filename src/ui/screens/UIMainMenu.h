#pragma once
// The screen between runs: the world being played with the buttons to the previous and the next
// one (a button blinks when it leads towards the worlds the player has unlocked), the best score,
// the start button, the settings, and what the menu says at the last world. The start button shows
// for an unlocked world only. The city's building, its progression bar and the meta-items list have
// their places in the layout; they stay hidden until the game has cities and meta items to show.
#include "ui/screens/UIMenu.h"

namespace Wavecity {

class SavedDataController;

class UIMainMenu : public UIMenu {
    WAVECITY_COMPONENT(UIMainMenu)
public:
    Engine::ComponentHandle<SavedDataController> savedData;
    // Opens the settings screen (the interface root sets it).
    std::function<void()> openSettings;
    // Seconds of one blink of the world buttons.
    float blinkPeriod = 0.8f;

    // ---- state
    bool prevBlinks = false;
    bool nextBlinks = false;

    void Show() override;
    void RefreshTexts() override;
    void StartGame();
    void NextWorld();
    void PrevWorld();
    void OpenSettings();
    // The player must build the whole first city before playing again (no cities yet: never).
    bool ShouldForceBuild() const;

    Engine::ButtonWidget* FirstFocus() const override;
    std::span<const std::string_view> RequiredBindings() const override;
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void OnBound() override;
    void Update() override;

private:
    void Refresh();
    bool interactableSent = false;
    double shownAt = 0;
};

} // namespace Wavecity
