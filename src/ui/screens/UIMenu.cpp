/*
 * Gives the screens their common machinery: building the layout, finding widgets by binding name,
 * localizing authored texts, guarding clicks and blocking play input. BindWidgets comes first, as
 * it fills the bindings and text keys that the other helpers read; before it, lookups find nothing
 * and the setters quietly do nothing. Show then localizes ahead of the base Show, and Hide
 * releases the input blocker ahead of the base Hide.
 */
#include "ui/screens/UIMenu.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/TextWidget.h"
#include "gamecore/InputController.h"
#include "meta/AppController.h"
#include "run/CoreController.h"
#include "toolkit/menus/UIText.h"

namespace Wavecity {

namespace {
// The texts of `node`'s tree that come from a localization key, by path below the tree's root.
void CollectTextKeys(const Engine::WidgetNode& node, const std::string& path,
                     std::vector<std::pair<std::string, std::string>>& out) {
    // The root has the empty path and its name is left out: a root with child Panel holding Title
    // gives "Panel" and then "Panel/Title", the form LocalizeTexts passes to Find.
    if (!node.textKey.empty()) out.emplace_back(path, node.textKey);
    for (const Engine::WidgetNode& child : node.children)
        CollectTextKeys(child, path.empty() ? child.name : path + "/" + child.name, out);
}
} // namespace

void UIMenu::VisitFields(Engine::FieldVisitor& v) {
    Toolkit::UIMenuBase::VisitFields(v);
    v.Field("appController", appController);
    v.Field("core", core);
    v.Field("modal", modal);
}

void UIMenu::Setup(AppController* app) {
    appController = Engine::HandleOf(app);
    OnSetup();
}

void UIMenu::BindWidgets(Engine::Widget& parent) {
    // The bindings must be stored before OnBound, because the OnClick calls made there look their
    // buttons up in them.
    bound = BuildLayout(parent, RequiredBindings());
    textKeys.clear();
    CollectTextKeys(layout, "", textKeys);
    OnBound();
}

Engine::ButtonWidget* UIMenu::Button(std::string_view bind) const {
    return bound.Get<Engine::ButtonWidget>(bind);
}

Engine::TextWidget* UIMenu::Text(std::string_view bind) const {
    return bound.Get<Engine::TextWidget>(bind);
}

std::string UIMenu::TextOf(std::string_view bind) const {
    if (auto* text = Text(bind)) return text->Text();
    Engine::ButtonWidget* b = Button(bind);
    auto* label = b ? b->FindAs<Engine::TextWidget>("Label") : nullptr;
    return label ? label->Text() : std::string();
}

bool UIMenu::Showing(std::string_view bind) const {
    const Engine::Widget* w = Bound(bind);
    return w && w->ActiveInHierarchy();
}

void UIMenu::OnClick(std::string_view bind, std::function<void()> action) {
    Engine::ButtonWidget* b = Button(bind);
    if (!b) return;
    // The button's listener holds a handle instead of a bare pointer, so a click after the menu is
    // gone does nothing, and neither does one while the menu is hidden.
    const Engine::ComponentHandle<UIMenu> self(this);
    b->onClick.Add([self, action] {
        if (UIMenu* m = self.Get(); m && m->IsShowing()) action();
    });
}

void UIMenu::SetText(std::string_view bind, const std::string& text) {
    if (auto* t = Text(bind)) {
        t->SetText(text);
        return;
    }
    Engine::ButtonWidget* b = Button(bind);
    if (auto* label = b ? b->FindAs<Engine::TextWidget>("Label") : nullptr) label->SetText(text);
}

void UIMenu::SetActive(std::string_view bind, bool on) {
    if (Engine::Widget* w = Bound(bind)) w->active = on;
}

void UIMenu::LocalizeTexts() {
    if (!widget) return;
    for (const auto& [path, key] : textKeys) {
        Engine::Widget* w = path.empty() ? widget : widget->Find(path);
        // A key authored on a button belongs to its Label child, the widget that carries the text.
        if (dynamic_cast<Engine::ButtonWidget*>(w)) w = w->Find("Label");
        if (auto* text = dynamic_cast<Engine::TextWidget*>(w)) text->SetText(Toolkit::UIText::Localize(key));
    }
}

void UIMenu::Show() {
    LocalizeTexts();
    Toolkit::UIMenuBase::Show();
}

void UIMenu::Hide() {
    Unblock();
    Toolkit::UIMenuBase::Hide();
}

void UIMenu::Block() {
    // The flag keeps it to one registered blocker per menu however often Block is called, so a
    // single Unblock is enough.
    if (!blocking) InputController::AddBlocker(Object().Handle());
    blocking = true;
}

void UIMenu::Unblock() {
    if (blocking) InputController::RemoveBlocker(Object().Handle());
    blocking = false;
}

void UIMenu::OnDestroy() {
    // A menu destroyed while still blocking would otherwise leave its object registered among the
    // input blockers.
    Unblock();
}

void UIMenu::BackToMenu() {
    if (AppController* app = appController.Get())
        app->Quit();
    else if (onBackToMenu)
        onBackToMenu();
}

} // namespace Wavecity
