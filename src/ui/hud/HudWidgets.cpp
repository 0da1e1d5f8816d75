/*
 * Builds the interface's basic widgets, each added under a given parent and returned by reference
 * so that the caller can adjust it further. Pictures, texts and bars are taken out of touch
 * handling as they are made, while a button's own setting is left alone. The text lookups at the
 * end forward to the toolkit.
 */
#include "ui/hud/HudWidgets.h"

#include "engine/ui/ButtonWidget.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextWidget.h"
#include "toolkit/menus/UIText.h"

namespace Wavecity::HudWidgets {

Engine::Widget& Layer(Engine::Widget& parent, std::string name) {
    Engine::Widget& w = parent.Add<Engine::Widget>(std::move(name));
    w.Stretch();
    return w;
}

Engine::Widget& Group(Engine::Widget& parent, std::string name, Engine::Vector2 anchor, Engine::Vector2 size,
                      Engine::Vector2 offset) {
    Engine::Widget& w = parent.Add<Engine::Widget>(std::move(name));
    w.Place(anchor, size, offset);
    return w;
}

// An empty sprite name is accepted and is the default; the colour is set either way.
Engine::ImageWidget& Image(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                           Engine::Vector2 size, Engine::Color color, std::string sprite,
                           Engine::Vector2 offset) {
    Engine::ImageWidget& w = parent.Add<Engine::ImageWidget>(std::move(name));
    w.Place(anchor, size, offset);
    w.color = color;
    w.sprite = std::move(sprite);
    // Pictures of the interface never stop a touch from steering.
    w.raycastTarget = false;
    return w;
}

Engine::TextWidget& Text(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                         Engine::Vector2 size, float fontSize, std::string text, Engine::Vector2 offset) {
    Engine::TextWidget& w = parent.Add<Engine::TextWidget>(std::move(name), std::move(text));
    w.Place(anchor, size, offset);
    w.fontSize = fontSize;
    w.raycastTarget = false;
    return w;
}

Engine::ButtonWidget& Button(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                             Engine::Vector2 size, Engine::Color color, std::string label, float fontSize) {
    // The button's own raycast setting is not touched here, unlike that of pictures and texts,
    // because it has to receive the press.
    Engine::ButtonWidget& b = parent.Add<Engine::ButtonWidget>(std::move(name));
    b.Place(anchor, size);
    b.color = color;
    b.sprite = "rounded";
    // An empty label adds no child at all. Otherwise the label stretches over the button, and its
    // raycast is off so that a press on the letters reaches the button instead of stopping at the
    // text.
    if (!label.empty()) {
        Engine::TextWidget& t = b.Add<Engine::TextWidget>("Label", std::move(label));
        t.Stretch(8);
        t.fontSize = fontSize;
        t.raycastTarget = false;
    }
    return b;
}

Engine::ImageWidget& Bar(Engine::Widget& parent, std::string name, Engine::Vector2 anchor,
                         Engine::Vector2 size, Engine::Color fill, Engine::Vector2 offset) {
    Engine::ImageWidget& back = Image(parent, std::move(name), anchor, size,
                                      Engine::Color(0.08f, 0.09f, 0.12f, 0.75f), "rounded", offset);
    back.sprite = "";
    // The fill is added directly rather than through Image, so its raycast has to be switched off
    // here as well. It starts at 0, which leaves just the dark back showing until the caller sets
    // fillAmount on the returned widget.
    Engine::ImageWidget& f = back.Add<Engine::ImageWidget>("Fill");
    f.Stretch(4);
    f.color = fill;
    f.fillMethod = Engine::FillMethod::Horizontal;
    f.fillAmount = 0;
    f.raycastTarget = false;
    return f;
}

std::string Localize(std::string_view key) {
    return Toolkit::UIText::Localize(key);
}

// Arguments are matched by position: a text "{0}/{1}" with the arguments "2" and "5" gives "2/5".
std::string LocalizeFormat(std::string_view key, std::span<const std::string> args) {
    return Toolkit::UIText::LocalizeFormat(key, args);
}

} // namespace Wavecity::HudWidgets
