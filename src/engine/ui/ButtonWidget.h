#pragma once
// Buttons and toggles. A button is an image that takes presses: `onPress` when a touch goes down on
// it, `onRelease` when that touch lifts (wherever it is), `onClick` when it lifts over the button.
// Its colour follows its state (normal, pressed, disabled). A toggle is a button that flips `isOn`
// on each click and shows its `checkmark` child while on.
#include "engine/ui/ImageWidget.h"

namespace Engine {

class ButtonWidget : public ImageWidget {
public:
    explicit ButtonWidget(std::string name = "Button");
    WidgetKind Kind() const override { return WidgetKind::Button; }
    bool HandlesPointer() const override { return true; }

    Color normalTint = Color::White();
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};
    // While keys or a gamepad point at it (see FocusNavigator).
    Color focusedTint{1.25f, 1.25f, 1.1f, 1};
    bool focused = false;

    Signal<> onPress;
    Signal<> onRelease;
    // onClick (from Widget) is the click.

    bool IsPressed() const { return pressed; }
    // Interactable itself and under every group above it.
    bool IsInteractable() const { return InteractableInHierarchy(); }

    void PointerDown() override;
    void PointerUp() override;
    void Click() override;

    // Every button's click, whichever it is (the interface's click sound listens here).
    static Signal<>& AnyClick();

protected:
    Color DrawColor() const override;

private:
    bool pressed = false;
};

class ToggleWidget : public ButtonWidget {
public:
    explicit ToggleWidget(std::string name = "Toggle");
    WidgetKind Kind() const override { return WidgetKind::Toggle; }

    bool IsOn() const { return isOn; }
    // Sets the state; raises onValueChanged only when it changes and `notify`.
    void SetIsOn(bool on, bool notify = true);
    // The child shown while on (found by name at the first change when unset): "Checkmark".
    std::string checkmarkName = "Checkmark";
    Signal<bool> onValueChanged;

    void Click() override;

private:
    void ShowState();
    bool isOn = false;
};

} // namespace Engine
