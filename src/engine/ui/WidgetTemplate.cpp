/*
 * Builds live widgets from a tree of WidgetNode descriptions. BuildWidgets starts the recursive
 * Build, which creates a node's widget, attaches it, places it, applies its flags and looks,
 * records its binding and then handles the children. Several of these steps rely on earlier ones,
 * so their order matters. VisitFields offers the description's fields by name to a FieldVisitor,
 * while BindingNames and TextKeys read a description without building widgets.
 */
#include "engine/ui/WidgetTemplate.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/MenuWidgets.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <memory>

namespace Engine {

// Place uses this to tell whether a node has a landscape variant at all.
bool WidgetPlacement::Any() const {
    return IsSet(anchor) || IsSet(anchorMin) || IsSet(anchorMax) || IsSet(pivot) || IsSet(position) ||
           IsSet(size);
}

// Changes just the fields that are set and leaves the rest of `p` as it came. The shared anchor
// goes first so the specific fields can refine it: anchor {0.5, 1} with pivot {0.5, 0.5} keeps
// both anchors at the top centre but turns about the middle.
void WidgetPlacement::ApplyTo(Widget::Placement& p) const {
    if (IsSet(anchor)) {
        p.anchorMin = p.anchorMax = anchor;
        // A widget placed at one point turns about that point unless told otherwise.
        p.pivot = anchor;
    }
    if (IsSet(anchorMin)) p.anchorMin = anchorMin;
    if (IsSet(anchorMax)) p.anchorMax = anchorMax;
    if (IsSet(pivot)) p.pivot = pivot;
    if (IsSet(position)) p.anchoredPosition = position;
    if (IsSet(size)) p.sizeDelta = size;
}

void WidgetPlacement::VisitFields(FieldVisitor& v) {
    v.Field("anchor", anchor);
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("position", position);
    v.Field("size", size);
}

void WidgetNode::VisitFields(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("kind", kind);
    v.Field("bind", bind);
    // These fields are visited at the node's own level, while `landscape` below is one named
    // field. A new node field must therefore not reuse a placement name such as "size" or
    // "position".
    place.VisitFields(v);
    v.Field("stretch", stretch);
    v.Field("margin", margin);
    v.Field("rotation", rotation);
    v.Field("landscape", landscape);
    v.Field("active", active);
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("raycastTarget", raycastTarget);
    v.Field("inputBlocker", inputBlocker);
    v.Field("color", color);
    v.Field("sprite", sprite);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount);
    v.Field("text", text);
    v.Field("textKey", textKey);
    v.Field("fontSize", fontSize);
    v.Field("align", align);
    v.Field("textColor", textColor);
    v.Field("layoutMode", layoutMode);
    v.Field("spacing", spacing);
    v.Field("crossAlign", crossAlign);
    v.Field("stretchCross", stretchCross);
    v.Field("fitContent", fitContent);
    v.Field("cellSize", cellSize);
    v.Field("columns", columns);
    v.Field("scrollVertical", scrollVertical);
    v.Field("scrollHorizontal", scrollHorizontal);
    v.Field("closeOnBackdrop", closeOnBackdrop);
    v.Field("children", children);
}

Widget* WidgetBindings::Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

// Keeps the order of `required`; an empty result means that all the names are bound.
std::vector<std::string> WidgetBindings::Missing(std::span<const std::string_view> required) const {
    std::vector<std::string> out;
    for (std::string_view name : required)
        if (!Find(name)) out.emplace_back(name);
    return out;
}

namespace {

std::unique_ptr<Widget> Make(const WidgetNode& n) {
    switch (n.kind) {
    case WidgetNodeKind::Image:
        return std::make_unique<ImageWidget>(n.name);
    case WidgetNodeKind::Text:
        return std::make_unique<TextWidget>(n.name);
    case WidgetNodeKind::Button:
        return std::make_unique<ButtonWidget>(n.name);
    case WidgetNodeKind::Toggle:
        return std::make_unique<ToggleWidget>(n.name);
    case WidgetNodeKind::Layout:
        // The mode is passed here because ApplyLooks doesn't set it with the other layout fields.
        return std::make_unique<LayoutWidget>(n.name, n.layoutMode);
    case WidgetNodeKind::Scroll:
        return std::make_unique<ScrollViewWidget>(n.name);
    case WidgetNodeKind::Tabs:
        return std::make_unique<TabsWidget>(n.name);
    case WidgetNodeKind::Popup:
        return std::make_unique<PopupWidget>(n.name);
    case WidgetNodeKind::Badge:
        return std::make_unique<BadgeWidget>(n.name);
    case WidgetNodeKind::Plain:
        break;
    }
    // Plain nodes end up here, as does a kind value that matches no case.
    return std::make_unique<Widget>(n.name);
}

std::string TextOf(const WidgetNode& n, const LocalizeText& localize) {
    // The key wins over literal text. Without a localizer the key stays visible between marks:
    // "play" becomes "#play#".
    if (n.textKey.empty()) return n.text;
    return localize ? localize(n.textKey) : "#" + n.textKey + "#";
}

void ApplyText(const WidgetNode& n, TextWidget& t, const LocalizeText& localize) {
    t.SetText(TextOf(n, localize));
    t.fontSize = n.fontSize;
    t.align = n.align;
    // A Text node is coloured by `color`; for other kinds, such as a button's label, `textColor`
    // is used.
    t.color = n.kind == WidgetNodeKind::Text ? n.color : n.textColor;
}

void ApplyLooks(const WidgetNode& n, Widget& w, const LocalizeText& localize) {
    // A popup node's colour goes to its backdrop, and the early return means its sprite, text and
    // layout fields have no effect. The later checks aren't exclusive, so a widget that matches
    // several types gets the settings of each.
    if (auto* popup = dynamic_cast<PopupWidget*>(&w)) {
        popup->Backdrop().color = n.color;
        popup->closeOnBackdrop = n.closeOnBackdrop;
        return;
    }
    if (auto* view = dynamic_cast<ScrollViewWidget*>(&w)) {
        view->vertical = n.scrollVertical;
        view->horizontal = n.scrollHorizontal;
    }
    if (auto* image = dynamic_cast<ImageWidget*>(&w)) {
        image->color = n.color;
        image->sprite = n.sprite;
        image->fillMethod = n.fillMethod;
        image->fillAmount = n.fillAmount;
    }
    if (auto* text = dynamic_cast<TextWidget*>(&w)) ApplyText(n, *text, localize);
    if (auto* badge = dynamic_cast<BadgeWidget*>(&w)) {
        badge->Label().fontSize = n.fontSize;
        badge->Label().color = n.textColor;
    }
    if (auto* layout = dynamic_cast<LayoutWidget*>(&w)) {
        layout->spacing = n.spacing;
        // One template value sets both gaps; a node can't give rows a different spacing.
        layout->rowSpacing = n.spacing;
        layout->crossAlign = n.crossAlign;
        layout->stretchCross = n.stretchCross;
        layout->fitContent = n.fitContent;
        layout->cellSize = n.cellSize;
        layout->columns = n.columns;
    }
    // A button's text is a label inside it.
    if (dynamic_cast<ButtonWidget*>(&w) && (!n.text.empty() || !n.textKey.empty())) {
        // Added before the node's own children, which therefore draw over it. A button with
        // neither text nor key gets no label here.
        TextWidget& label = w.Add<TextWidget>("Label");
        label.Stretch(8);
        // Keeps the label from being the hit target, so a press on the text lands on the button.
        label.raycastTarget = false;
        ApplyText(n, label, localize);
    }
}

void Place(const WidgetNode& n, Widget& w) {
    // Runs first because it overwrites anchors, pivot, position and size; the node's own placement
    // then changes what it sets. A margin of 20 gives a sizeDelta of -40, which a set `size`
    // replaces.
    if (n.stretch) w.Stretch(n.margin);
    Widget::Placement portrait = w.GetPlacement();
    n.place.ApplyTo(portrait);
    w.SetPlacement(portrait);
    w.rotation = n.rotation;
    if (n.landscape.Any()) {
        // Starts from the finished portrait placement, so a template lists just what differs in
        // landscape.
        Widget::Placement landscape = portrait;
        n.landscape.ApplyTo(landscape);
        w.SetOrientedPlacements(portrait, landscape);
    }
}

Widget& Build(const WidgetNode& n, Widget& parent, const LocalizeText& localize, WidgetBindings& out) {
    // The parent owns the widget through a pointer, so this reference stays valid when siblings
    // are added later.
    Widget& w = parent.AddChild(Make(n));
    Place(n, w);
    w.active = n.active;
    w.alpha = n.alpha;
    w.interactable = n.interactable;
    w.blocksRaycasts = n.blocksRaycasts;
    w.inputBlocker = n.inputBlocker;
    // A widget that handles presses has to be hittable, so it overrides a false value in the node.
    // The question is asked now; listeners added after the build don't change the flag.
    w.raycastTarget = n.raycastTarget || w.HandlesPointer();
    ApplyLooks(n, w, localize);
    // A badge shows once it has something to count.
    if (auto* badge = dynamic_cast<BadgeWidget*>(&w)) badge->SetCount(0);
    // Stores a plain pointer, which is no longer valid once the tree destroys the widget.
    if (!n.bind.empty()) out.byName.emplace(n.bind, &w);
    for (const WidgetNode& child : n.children)
        Build(child, w, localize, out);
    // Comes after the loop so that the tabs' children from the template already exist.
    if (auto* tabs = dynamic_cast<TabsWidget*>(&w)) tabs->Setup();
    return w;
}

// Visits a node before its children, in list order, which is also the order in which Build creates
// widgets.
template <typename F>
void Walk(const WidgetNode& n, F&& visit) {
    visit(n);
    for (const WidgetNode& c : n.children)
        Walk(c, visit);
}

} // namespace

WidgetBindings BuildWidgets(const WidgetNode& node, Widget& parent, const LocalizeText& localize) {
    WidgetBindings out;
    // Build fills the bindings of the whole subtree on the way; `root` is the widget made for
    // `node`, not `parent`. The result owns no widgets, as they belong to `parent`.
    out.root = &Build(node, parent, localize, out);
    return out;
}

// Lists names parent first and keeps repeats, so a caller can compare them with what its code asks
// for.
std::vector<std::string> BindingNames(const WidgetNode& node) {
    std::vector<std::string> out;
    Walk(node, [&](const WidgetNode& n) {
        if (!n.bind.empty()) out.push_back(n.bind);
    });
    return out;
}

// Collects the keys as written, repeats included; literal `text` isn't listed, even on a node
// without a key.
std::vector<std::string> TextKeys(const WidgetNode& node) {
    std::vector<std::string> out;
    Walk(node, [&](const WidgetNode& n) {
        if (!n.textKey.empty()) out.push_back(n.textKey);
    });
    return out;
}

} // namespace Engine
