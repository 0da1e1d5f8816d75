#pragma once
// The pieces menus are made of beyond buttons and lists:
// - TabsWidget: a bar of toggles over a stack of pages; choosing a tab shows its page only.
//   Children as authored: a "Bar" whose toggles are the tabs, and a "Pages" whose children are the
//   pages, in the same order.
// - PopupWidget: a full-screen layer with a dimmed backdrop that takes every touch behind the
//   pop-up's content; a tap on the backdrop closes it when `closeOnBackdrop`.
// - BadgeWidget: a small mark with a count (a new item, a reward to collect); hidden at 0 and
//   showing "99+" above 99.
#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"

#include <functional>

namespace Engine {

class TabsWidget : public Widget {
public:
    explicit TabsWidget(std::string name = "Tabs");

    // Finds the tabs and the pages below it and hooks the tabs' clicks; call once its children are
    // there (the template builder does). Shows tab 0.
    void Setup();
    void Select(int index);
    int Selected() const { return selected; }
    int TabCount() const;
    ToggleWidget* Tab(int index) const;
    Widget* Page(int index) const;
    // Raised with the new index when the shown page changes.
    std::function<void(int)> onSelect;

private:
    Widget* bar = nullptr;
    Widget* pages = nullptr;
    int selected = -1;
};

class PopupWidget : public Widget {
public:
    explicit PopupWidget(std::string name = "Popup");

    bool closeOnBackdrop = true;
    // Raised when the pop-up closes itself (backdrop tap); Close() from code raises it too.
    std::function<void()> onClose;

    ImageWidget& Backdrop() const { return *backdrop; }
    bool IsOpen() const { return active; }
    void Open();
    void Close();

private:
    ImageWidget* backdrop = nullptr;
};

class BadgeWidget : public ImageWidget {
public:
    explicit BadgeWidget(std::string name = "Badge");

    void SetCount(int64_t count);
    int64_t Count() const { return count; }
    TextWidget& Label() const { return *label; }

private:
    TextWidget* label = nullptr;
    int64_t count = 0;
};

} // namespace Engine
