/*
 * Builds tabs, pop-ups and count badges from simpler widgets, showing and hiding their parts
 * through `active`. A tab's click leads to Select, which sets the toggles and pages from one
 * index, and a backdrop click leads to Close. Pop-ups and badges create their own parts when
 * constructed, whereas tabs do nothing until Setup has found their authored children.
 */
#include "engine/ui/MenuWidgets.h"

namespace Engine {

TabsWidget::TabsWidget(std::string name) : Widget(std::move(name)) {}

void TabsWidget::Setup() {
    bar = Find("Bar");
    pages = Find("Pages");
    for (int i = 0; i < TabCount(); ++i)
        if (ToggleWidget* tab = Tab(i)) tab->onClick.Add([this, i] { Select(i); });
    // With no tab selected, Select(0) counts as a change, so an onSelect that is already set hears
    // about the first page.
    selected = -1;
    if (TabCount() > 0) Select(0);
}

int TabsWidget::TabCount() const {
    return bar ? int(bar->ChildCount()) : 0;
}

ToggleWidget* TabsWidget::Tab(int index) const {
    if (!bar || index < 0 || size_t(index) >= bar->ChildCount()) return nullptr;
    return dynamic_cast<ToggleWidget*>(&bar->Child(size_t(index)));
}

Widget* TabsWidget::Page(int index) const {
    if (!pages || index < 0 || size_t(index) >= pages->ChildCount()) return nullptr;
    return &pages->Child(size_t(index));
}

void TabsWidget::Select(int index) {
    if (index < 0 || index >= TabCount()) return;
    const bool changed = index != selected;
    selected = index;
    for (int i = 0; i < TabCount(); ++i) {
        // A toggle flips itself on a click: every tab is set again, the chosen one on.
        if (ToggleWidget* tab = Tab(i)) tab->SetIsOn(i == index, false);
        // There may be fewer pages than tabs; Page then returns null.
        if (Widget* page = Page(i)) page->active = i == index;
    }
    if (changed && onSelect) onSelect(index);
}

PopupWidget::PopupWidget(std::string name) : Widget(std::move(name)) {
    Stretch();
    backdrop = &Add<ImageWidget>("Backdrop");
    backdrop->Stretch();
    backdrop->color = Color(0, 0, 0, 0.6f);
    backdrop->raycastTarget = true;
    backdrop->onClick.Add([this] {
        if (closeOnBackdrop) Close();
    });
    inputBlocker = true;
}

void PopupWidget::Open() {
    active = true;
    SetAsLastSibling();
}

void PopupWidget::Close() {
    // Closing twice raises onClose once. The flag is cleared before the callback, which therefore
    // sees the pop-up as closed.
    if (!active) return;
    active = false;
    if (onClose) onClose();
}

BadgeWidget::BadgeWidget(std::string name) : ImageWidget(std::move(name)) {
    sprite = "circle";
    color = Color(0.9f, 0.2f, 0.2f, 1);
    sizeDelta = {48, 48};
    raycastTarget = false;
    label = &Add<TextWidget>("Count");
    label->Stretch();
    label->fontSize = 28;
    label->raycastTarget = false;
    SetCount(0);
}

void BadgeWidget::SetCount(int64_t value) {
    count = value;
    // Zero and negative counts hide the badge. The full number is kept: 150 shows "99+" while
    // Count() returns 150.
    active = value > 0;
    label->SetText(value > 99 ? "99+" : std::to_string(value));
}

} // namespace Engine
