#pragma once
// Screens authored as data. A WidgetNode is one widget of a layout as it is written in a template
// (placement, looks, a text by localization key, a binding name, children); BuildWidgets turns a
// tree of them into live widgets and hands back the ones that carry a binding name, so that the
// component driving the screen finds its pieces by name instead of building them in code:
//
//     { "name": "Score", "kind": "Text", "anchor": [0.5, 1], "position": [0, -270],
//       "size": [400, 60], "fontSize": 40, "bind": "score",
//       "landscape": { "anchor": [1, 1], "pivot": [1, 1], "position": [-40, -40] } }
//
// Placement follows the widget model (Widget.h). "anchor" sets both anchors at once; "stretch"
// fills the parent inset by "margin". "landscape" replaces any of the placement fields while the
// canvas is wider than it is tall, so one template serves a phone held upright and a desktop window.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Fields.h"
#include "engine/ui/LayoutWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

WAVECITY_ENUM_NAMES(FillMethod, None, Horizontal, Vertical, Radial360)
WAVECITY_ENUM_NAMES(TextAlign, Left, Center, Right)
WAVECITY_ENUM_NAMES(LayoutMode, Vertical, Horizontal, Grid)

// The kinds of widget a template can build.
// The kinds of widget a template can build. A Scroll's first child is its content; Tabs hold a "Bar"
// of toggles and the "Pages" they show; a Popup's "color" is its backdrop's.
enum class WidgetNodeKind { Plain, Image, Text, Button, Toggle, Layout, Scroll, Tabs, Popup, Badge };
WAVECITY_ENUM_NAMES(WidgetNodeKind, Plain, Image, Text, Button, Toggle, Layout, Scroll, Tabs, Popup, Badge)

// Placement fields, each of which may be left out (then the widget's own value stands).
struct WidgetPlacement {
    // A value no author writes: the field was not given.
    static constexpr float kUnset = -1.0e9f;
    static constexpr Vector2 Unset() { return {kUnset, kUnset}; }
    static bool IsSet(Vector2 v) { return v.x != kUnset || v.y != kUnset; }

    Vector2 anchor = Unset();
    Vector2 anchorMin = Unset();
    Vector2 anchorMax = Unset();
    Vector2 pivot = Unset();
    Vector2 position = Unset();
    Vector2 size = Unset();

    bool Any() const;
    // Writes the given fields into `w`'s placement.
    void ApplyTo(Widget::Placement& p) const;
    void VisitFields(FieldVisitor& v);
};

struct WidgetNode {
    std::string name = "Widget";
    WidgetNodeKind kind = WidgetNodeKind::Plain;
    // Binding name: the driving component finds this widget by it.
    std::string bind;

    WidgetPlacement place;
    bool stretch = false;
    float margin = 0;
    float rotation = 0;
    WidgetPlacement landscape;

    bool active = true;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Images and texts take touches only when asked (buttons, toggles and pop-up backdrops always do).
    bool raycastTarget = false;
    bool inputBlocker = false;

    // Images, buttons, badges; the text colour of texts.
    Color color = Color::White();
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;

    // Texts, and the label of buttons and badges: a literal, or a localization key (which wins).
    std::string text;
    std::string textKey;
    float fontSize = 36;
    TextAlign align = TextAlign::Center;
    Color textColor = Color::White();

    // Lists and grids (and the content of a scroll view).
    LayoutMode layoutMode = LayoutMode::Vertical;
    float spacing = 0;
    float crossAlign = 0;
    bool stretchCross = false;
    bool fitContent = false;
    Vector2 cellSize{100, 100};
    int32_t columns = 0;

    // Scroll views; pop-ups.
    bool scrollVertical = true;
    bool scrollHorizontal = false;
    bool closeOnBackdrop = true;

    std::vector<WidgetNode> children;

    void VisitFields(FieldVisitor& v);
};

// What the builder needs from the game: the text of a localization key.
using LocalizeText = std::function<std::string(std::string_view key)>;

// The widgets of one built tree that carry a binding name. They belong to the tree they were built
// in; keep the map only as long as that tree.
class WidgetBindings {
public:
    Widget* root = nullptr;
    std::map<std::string, Widget*, std::less<>> byName;

    Widget* Find(std::string_view name) const;
    template <typename T>
    T* Get(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    // The names among `required` that the tree does not bind (or binds to another kind of widget
    // than the caller will look for: the caller checks kinds with Get).
    std::vector<std::string> Missing(std::span<const std::string_view> required) const;
};

// Builds `node` and its children under `parent`. Localized texts go through `localize` (the key in
// "#key#" form without one).
WidgetBindings BuildWidgets(const WidgetNode& node, Widget& parent, const LocalizeText& localize = {});

// The binding names used in a node tree, in tree order.
std::vector<std::string> BindingNames(const WidgetNode& node);
// The localization keys a node tree asks for, in tree order.
std::vector<std::string> TextKeys(const WidgetNode& node);

} // namespace Engine
