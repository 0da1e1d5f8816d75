#pragma once
// A block of text in its rectangle: one font size, a colour, an alignment, word wrapping, and the
// rich-text markup of RichText.h (icons, colours, sizes).
#include "engine/ui/RichText.h"
#include "engine/ui/Widget.h"

#include <vector>

namespace Engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

// One glyph or icon placed by the text layout, in the widget's local units (y up).
struct PlacedGlyph {
    bool isSprite = false;
    uint32_t codepoint = 0;
    size_t spriteRun = 0; // index of the sprite's run
    Vector2 min, max;     // box in local units
    Color color;
    bool hasColor = false;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<RichRun> runs;
    Vector2 size; // the text's extent
    int lines = 0;
};

class TextWidget : public Widget {
public:
    explicit TextWidget(std::string name = "Text", std::string text = {});
    WidgetKind Kind() const override { return WidgetKind::Text; }
    bool IsGraphic() const override { return true; }

    void SetText(std::string t) { text = std::move(t); }
    const std::string& Text() const { return text; }
    // The text without markup, as a player reads it.
    std::string PlainText() const;

    float fontSize = 36;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;

    // Lays the text out with `font` in the current rectangle (cached until something changes).
    const TextLayout& Layout(const Font& font) const;
    // Width and height of the text on one line, unwrapped.
    Vector2 PreferredSizeWith(const Font& font) const;

    void Draw(WidgetDrawContext& context) const override;

private:
    std::string text;
    mutable TextLayout cache;
    mutable std::string cacheText;
    mutable const Font* cacheFont = nullptr;
    mutable float cacheWidth = -1, cacheSize = -1, cacheSpacing = -1;
    mutable int cacheFlags = -1;
};

// Lays out rich text in a box of `width` local units (no wrapping when `wrap` is false).
void LayoutText(std::string_view text, bool richText, const Font& font, float fontSize, float lineSpacing,
                float width, bool wrap, TextAlign align, TextLayout& out);

} // namespace Engine
