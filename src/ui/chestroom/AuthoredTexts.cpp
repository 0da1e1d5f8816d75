/*
 * Walks a layout once to note where each localization key sits, then looks those widgets up again
 * by path on every Localize, which does nothing until Collect has been given a built root.
 */
#include "ui/chestroom/AuthoredTexts.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/TextWidget.h"
#include "toolkit/menus/UIText.h"

namespace Wavecity {

void AuthoredTexts::Collect(const Engine::WidgetNode& layout, Engine::Widget* built) {
    root = built;
    keys.clear();
    CollectNode(layout, "");
}

void AuthoredTexts::CollectNode(const Engine::WidgetNode& node, const std::string& path) {
    if (!node.textKey.empty()) keys.emplace_back(path, node.textKey);
    // The root's own name is left out: a "Title" inside a "Panel" below the root is stored as
    // "Panel/Title", the form Localize passes to Find.
    for (const Engine::WidgetNode& child : node.children)
        CollectNode(child, path.empty() ? child.name : path + "/" + child.name);
}

void AuthoredTexts::Localize() const {
    if (!root) return;
    for (const auto& [path, key] : keys) {
        Engine::Widget* w = path.empty() ? root : root->Find(path);
        // A button's text is its label.
        if (dynamic_cast<Engine::ButtonWidget*>(w)) w = w->Find("Label");
        if (auto* text = dynamic_cast<Engine::TextWidget*>(w)) text->SetText(Toolkit::UIText::Localize(key));
    }
}

} // namespace Wavecity
