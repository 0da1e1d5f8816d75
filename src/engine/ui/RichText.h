#pragma once
// The small markup of interface text: <sprite=coin> (or <sprite name="coin">) puts an icon in the
// line, <color=#ff8800>...</color> colours a span, <size=150%> or <size=40>...</size> scales it,
// <b>...</b> marks it bold. Anything else in angle brackets stays as written.
#include "engine/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct RichRun {
    bool isSprite = false;
    std::string text; // UTF-8 text, or the sprite's name
    bool hasColor = false;
    Color color = Color::White();
    float sizeScale = 1;    // relative to the text's size
    float absoluteSize = 0; // > 0: this size in canvas units instead
    bool bold = false;
};

// Appends the runs of `text` to `out` (clears it first).
void ParseRichText(std::string_view text, std::vector<RichRun>& out);
// The text a player reads, without markup; sprites read as their name in brackets ("[coin]").
std::string StripRichText(std::string_view text);

} // namespace Engine
