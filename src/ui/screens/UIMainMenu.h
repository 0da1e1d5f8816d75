#pragma once
// The screen between runs: the world being played with the buttons to the previous and the next
// one (a button blinks when it leads towards the worlds the player has unlocked), the best score,
// the start button, the settings, and what the menu says at the last world. The start button shows
// for an unlocked world only. The city button opens the city screen, its badge showing when the city
// coins can pay the next building; the meta items' rows show once the player has won a world or
// started building the city. The city's progression bar has its place in the layout, still hidden.
#include "ui/screens/UIMenu.h"
#include "ui/screens/UIMetaItemsList.h"

namespace Wavecity {

class SavedDataController;

class UIMainMenu : public UIMenu {
    WAVECITY_COMPONENT(UIMainMenu)
public:
    Engine::ComponentHandle<SavedDataController> savedData;
    // Opens the settings screen (the interface root sets it).
    std::function<void()> openSettings;
    // The city screen's part (it sets them; empty: the game has no city to open).
    std::function<void()> openCity;
    std::function<bool()> cityCanBuild;
    // How far the playing world's city is built, 0 to 1.
    std::function<float()> cityProgression;
    // One meta item's row as authored.
    Engine::WidgetNode metaItemPrefab;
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
    void OpenCity();
    // The world is unlocked and the player has won a world or started building its city.
    bool CanShowMetaItems() const;
    UIMetaItemsList& MetaItems() { return metaItems; }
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
    void UpdateMetaItemsVisibility();
    UIMetaItemsList metaItems;
    bool interactableSent = false;
    double shownAt = 0;
};

} // namespace Wavecity
