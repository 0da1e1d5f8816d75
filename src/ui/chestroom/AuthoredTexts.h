#pragma once
// The texts a screen's layout names by localization key, written again in the language in use: the
// screens are built at start-up, before the save's language is applied, and the language may change
// while the game runs.
#include "engine/ui/WidgetTemplate.h"

#include <string>
#include <utility>
#include <vector>

namespace Wavecity {

class AuthoredTexts {
public:
    // Remembers the keyed texts of `layout`, built as `root`.
    void Collect(const Engine::WidgetNode& layout, Engine::Widget* root);
    void Localize() const;

private:
    void CollectNode(const Engine::WidgetNode& node, const std::string& path);
    Engine::Widget* root = nullptr;
    // Each text by its widget's path below the root, with its key.
    std::vector<std::pair<std::string, std::string>> keys;
};

} // namespace Wavecity
