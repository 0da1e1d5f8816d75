#pragma once
// The chest-room screen: a row of closed chests, a hint saying how many can still be opened, and
// once none can, the offer of more openings for a rewarded video (once per visit) beside the button
// that goes back to the run. It opens during a run when a key was caught and enough keys are held,
// freezes the game while it shows and runs the visit's rules (ChestRoomVisit). The layout is authored
// in data/templates/ui/chest_room.json; each chest is a copy of its `chestLayout`.
//
// Mouse, touch, keys and gamepad reach every chest and button: the focus moves among them and
// Enter, Space or A opens the focused one; Escape or B leaves once nothing is left to open.
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/WidgetTemplate.h"
#include "meta/rewards/ChestRoomVisit.h"
#include "toolkit/menus/UIMenuBase.h"
#include "ui/chestroom/AuthoredTexts.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class ButtonWidget;
class Canvas;
class ImageWidget;
class InputState;
class TextWidget;
} // namespace Engine

namespace Wavecity {

class ChestRoomController;
class CoreController;

class UIChestRoomPopup : public Toolkit::UIMenuBase {
    WAVECITY_COMPONENT(UIChestRoomPopup)
public:
    // One chest as authored: a button holding a "thumb" image and an "amount" text.
    Engine::WidgetNode chestLayout;
    // The sprite of a closed chest, and of an opened one whose reward names none.
    std::string closedThumbnail = "rounded";
    std::string defaultThumbnail = "coin";

    Engine::ComponentHandle<ChestRoomController> chestRoom;
    Engine::ComponentHandle<CoreController> core;
    // Keys and gamepad (not owned); none: mouse and code only.
    Engine::InputState* input = nullptr;

    // Chests opened since the game started (not stored).
    int32_t chestsOpened = 0;
    int32_t visits = 0;

    void Show() override;
    void Hide() override;
    bool OnBack() override;
    bool IsShowing() const;
    void OnChooseChest(size_t chest);
    void MoreAttemptsButtonClicked();

    const std::optional<ChestRoomVisit>& Visit() const { return visit; }
    // The chest buttons in order, the offer and the button back to the run, as shown.
    std::vector<Engine::ButtonWidget*> ChestButtons() const;
    Engine::ButtonWidget* MoreAttemptsButton() const { return moreButton; }
    Engine::ButtonWidget* ContinueButton() const { return continueButton; }
    std::string HintText() const;
    Engine::FocusNavigator& Focus() { return focus; }

    static std::span<const std::string_view> RequiredBindings();
    static std::span<const std::string_view> RequiredChestBindings();
    // Builds the layout under `parent` on `canvas` (the focus moves on it).
    void BindWidgets(Engine::Widget& parent, Engine::Canvas* canvas);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    struct Card {
        Engine::ButtonWidget* root = nullptr;
        Engine::ImageWidget* thumb = nullptr;
        Engine::TextWidget* amount = nullptr;
    };
    void BuildCards();
    void Refresh();
    void FocusFirst();
    Engine::SceneObject* PlayerObject() const;

    std::optional<ChestRoomVisit> visit;
    std::vector<Card> cards;
    bool shown = false;
    bool offerReported = false;
    bool videoAsked = false;
    float timeScaleBefore = 1;
    AuthoredTexts texts;
    Engine::Canvas* canvas = nullptr;
    Engine::FocusNavigator focus;
    Engine::Widget* chestRow = nullptr;
    Engine::TextWidget* hintText = nullptr;
    Engine::TextWidget* keysText = nullptr;
    Engine::ButtonWidget* moreButton = nullptr;
    Engine::ButtonWidget* continueButton = nullptr;
};

} // namespace Wavecity
