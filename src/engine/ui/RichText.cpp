/*
 * Turns marked-up interface text into a flat list of runs, each holding either an icon or text of
 * one style. The parser walks the bytes once with a stack of styles: an opening tag pushes a
 * changed copy of the top, a closing tag pops it, and plain characters join a run that matches the
 * top. A tag it can't read stays as ordinary text. Stripping goes through the same parse, so both
 * agree on what counts as markup.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

namespace Engine {

namespace {
struct Style {
    bool hasColor = false;
    Color color;
    float sizeScale = 1;
    float absoluteSize = 0;
    bool bold = false;
};

// Strips spaces and quotes from both ends in any mix; the quotes need not pair up. The result is a
// view into the caller's buffer, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '"' || s.front() == '\''))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '"' || s.back() == '\''))
        s.remove_suffix(1);
    return s;
}

// Names match exactly and in lower case; no match makes the parser leave the whole tag in the
// text.
std::optional<Color> NamedColor(std::string_view n) {
    if (n == "white") return Color::White();
    if (n == "black") return Color::Black();
    if (n == "red") return Color{1, 0, 0, 1};
    if (n == "green") return Color{0, 1, 0, 1};
    if (n == "blue") return Color{0, 0, 1, 1};
    if (n == "yellow") return Color{1, 0.92f, 0.016f, 1};
    if (n == "orange") return Color{1, 0.5f, 0, 1};
    return std::nullopt;
}
} // namespace

void ParseRichText(std::string_view text, std::vector<RichRun>& out) {
    out.clear();
    // The bottom entry is the default style and is never popped, so stack.back() is valid
    // throughout.
    std::vector<Style> stack{Style{}};
    // Gives the run that the next character belongs to. It opens a new one when the last run is an
    // icon or has another style, so a span that closes without any text leaves no run behind.
    auto current = [&]() -> RichRun& {
        const Style& s = stack.back();
        if (out.empty() || out.back().isSprite || out.back().hasColor != s.hasColor ||
            !(out.back().color == s.color) || out.back().sizeScale != s.sizeScale ||
            out.back().absoluteSize != s.absoluteSize || out.back().bold != s.bold) {
            RichRun r;
            r.hasColor = s.hasColor, r.color = s.color, r.sizeScale = s.sizeScale;
            r.absoluteSize = s.absoluteSize, r.bold = s.bold;
            out.push_back(std::move(r));
        }
        return out.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                Style next = stack.back();
                if (tag.starts_with("sprite=") || tag.starts_with("sprite name=")) {
                    std::string_view name = Trim(tag.substr(tag.find('=') + 1));
                    RichRun r;
                    r.isSprite = true;
                    r.text = std::string(name);
                    // An icon takes the size in force but not the colour or boldness, and it
                    // leaves the style stack alone.
                    r.sizeScale = stack.back().sizeScale;
                    r.absoluteSize = stack.back().absoluteSize;
                    out.push_back(std::move(r));
                } else if (tag.starts_with("color=")) {
                    std::string_view value = Trim(tag.substr(6));
                    std::optional<Color> c =
                        value.starts_with('#') ? Color::FromHex(value) : NamedColor(value);
                    if (c) {
                        next.hasColor = true;
                        next.color = *c;
                        stack.push_back(next);
                    } else {
                        handled = false;
                    }
                } else if (tag.starts_with("size=")) {
                    std::string_view value = Trim(tag.substr(5));
                    bool percent = value.ends_with('%');
                    if (percent) value.remove_suffix(1);
                    float v = 0;
                    auto r = std::from_chars(value.data(), value.data() + value.size(), v);
                    // The whole value must be a number above zero: "40" passes, while "40px" and
                    // "0" leave the tag as text.
                    if (r.ec == std::errc() && r.ptr == value.data() + value.size() && v > 0) {
                        if (percent) {
                            // Percentages multiply when nested: 50% inside 150% gives 0.75.
                            // Clearing the absolute size lets the scale take effect again.
                            next.sizeScale *= v / 100;
                            next.absoluteSize = 0;
                        } else {
                            next.absoluteSize = v;
                        }
                        stack.push_back(next);
                    } else {
                        handled = false;
                    }
                } else if (tag == "b") {
                    next.bold = true;
                    stack.push_back(next);
                } else if (tag == "/color" || tag == "/size" || tag == "/b") {
                    // A closing tag pops the innermost style whatever its kind, so spans must be
                    // closed in reverse order of opening.
                    if (stack.size() > 1) stack.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one byte is taken as text, so after an unreadable tag the scan resumes just
        // past its '<' and can still find a real tag further on.
        current().text.push_back(text[i]);
        ++i;
    }
    std::erase_if(out, [](const RichRun& r) { return !r.isSprite && r.text.empty(); });
}

std::string StripRichText(std::string_view text) {
    std::vector<RichRun> runs;
    ParseRichText(text, runs);
    std::string s;
    for (const auto& r : runs)
        s += r.isSprite ? "[" + r.text + "]" : r.text;
    return s;
}

} // namespace Engine
