/*
 * Turns text into placed boxes and then into overlay quads. LayoutText splits the markup into
 * runs, moves a pen along them to place glyphs and icons, breaks lines and aligns them at the end.
 * Its origin is the top-left corner with y up, so lines go down into negative y. Layout keeps the
 * last result and redoes it when an input differs; Draw moves that result into the widget's
 * rectangle and through its world transform.
 */
#include "engine/ui/TextWidget.h"

#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/ui/SpriteLibrary.h"

#include <algorithm>

namespace Engine {

TextWidget::TextWidget(std::string n, std::string t) : Widget(std::move(n)), text(std::move(t)) {}

std::string TextWidget::PlainText() const {
    return richText ? StripRichText(text) : text;
}

void LayoutText(std::string_view text, bool richText, const Font& font, float fontSize, float lineSpacing,
                float width, bool wrap, TextAlign align, TextLayout& out) {
    out.glyphs.clear();
    out.size = {};
    out.lines = 0;
    if (richText) {
        ParseRichText(text, out.runs);
    } else {
        out.runs.clear();
        out.runs.push_back({});
        out.runs.back().text = std::string(text);
    }
    const float bake = font.BakeSize();
    const float lineHeight = fontSize * font.LineHeight() / bake * lineSpacing;

    // Pen positions line by line; a line that grows past the box breaks after its last space.
    float pen = 0;
    float baseline = -fontSize * font.Ascent() / bake;
    size_t lineStartGlyph = 0;
    size_t lastBreakGlyph = SIZE_MAX; // first glyph after the last space of this line
    float lastBreakPen = 0;
    std::vector<float> lineWidths;
    std::vector<size_t> lineStarts{0};
    // For '\n', `at` is the glyph count and `shift` the whole pen, so no glyph moves and the pen
    // returns to 0. For a wrap, the last word moves: with the break at pen 70 and the pen now at
    // 110, its glyphs go back by 70 and the pen becomes 40.
    auto newLine = [&](size_t at, float shift) {
        // Glyphs from `at` on move down to a new line, their pen moved back by `shift`.
        float w = 0;
        // The width comes from glyph boxes, not the pen, so trailing spaces don't push centred or
        // right-aligned lines off.
        for (size_t g = lineStartGlyph; g < at; ++g)
            w = std::max(w, out.glyphs[g].max.x);
        lineWidths.push_back(w);
        for (size_t g = at; g < out.glyphs.size(); ++g) {
            out.glyphs[g].min -= Vector2{shift, lineHeight};
            out.glyphs[g].max -= Vector2{shift, lineHeight};
        }
        pen -= shift;
        baseline -= lineHeight;
        lineStartGlyph = at;
        lineStarts.push_back(at);
        lastBreakGlyph = SIZE_MAX;
    };
    auto checkWrap = [&] {
        // A break needs a glyph before it on the line, so leading spaces can't produce an empty
        // line. A word wider than the box has no break inside it and runs past the edge.
        if (wrap && width > 0 && pen > width && lastBreakGlyph != SIZE_MAX &&
            lastBreakGlyph > lineStartGlyph && lastBreakGlyph < out.glyphs.size())
            newLine(lastBreakGlyph, lastBreakPen);
    };
    for (size_t r = 0; r < out.runs.size(); ++r) {
        const RichRun& run = out.runs[r];
        // An absolute size wins over a scale. Neither changes lineHeight, which comes from the
        // base fontSize, so a large run doesn't push the lines apart.
        float size = run.absoluteSize > 0 ? run.absoluteSize : fontSize * run.sizeScale;
        float k = size / bake;
        if (run.isSprite) {
            PlacedGlyph g;
            g.isSprite = true;
            g.spriteRun = r;
            // The icon fills 90% of its advance with a 5% gap on both sides: at size 40 it is 36
            // wide, starts 2 after the pen and moves the pen by 40.
            float h = size * 0.9f;
            g.min = {pen + size * 0.05f, baseline + fontSize * font.Descent() / bake * 0.3f};
            g.max = {g.min.x + h, g.min.y + h};
            out.glyphs.push_back(g);
            pen += size;
            checkWrap();
            continue;
        }
        for (size_t i = 0; i < run.text.size();) {
            // DecodeUtf8 moves `i` past the bytes it reads; the loop has no step of its own.
            uint32_t cp = DecodeUtf8(run.text, i);
            if (cp == '\n') {
                newLine(out.glyphs.size(), pen);
                continue;
            }
            const Glyph& glyph = font.Find(cp);
            if (cp == ' ') {
                pen += glyph.advance * k;
                // A space places no glyph, so the current count is the index the next glyph will
                // get.
                lastBreakGlyph = out.glyphs.size();
                lastBreakPen = pen;
                continue;
            }
            PlacedGlyph g;
            g.codepoint = cp;
            g.min = {pen + glyph.x0 * k, baseline + glyph.y0 * k};
            g.max = {pen + glyph.x1 * k, baseline + glyph.y1 * k};
            g.color = run.color;
            g.hasColor = run.hasColor;
            out.glyphs.push_back(g);
            pen += glyph.advance * k;
            checkWrap();
        }
    }
    float w = 0;
    // Closes the last line, which newLine hasn't measured. Even empty text therefore has one
    // width, which max_element below needs.
    for (size_t g = lineStartGlyph; g < out.glyphs.size(); ++g)
        w = std::max(w, out.glyphs[g].max.x);
    lineWidths.push_back(w);
    out.lines = int(lineWidths.size());
    out.size = {*std::max_element(lineWidths.begin(), lineWidths.end()), lineHeight * float(out.lines)};

    // Align each line within the box.
    for (size_t l = 0; l < lineStarts.size(); ++l) {
        size_t end = l + 1 < lineStarts.size() ? lineStarts[l + 1] : out.glyphs.size();
        float lw = lineWidths[l];
        // Without a width the widest line serves as the box. In a box of 200, a line of 120 shifts
        // by 40 when centred and by 80 when right-aligned.
        float box = width > 0 ? width : out.size.x;
        float shift = align == TextAlign::Left     ? 0
                      : align == TextAlign::Center ? (box - lw) * 0.5f
                                                   : box - lw;
        for (size_t g = lineStarts[l]; g < end; ++g) {
            out.glyphs[g].min.x += shift;
            out.glyphs[g].max.x += shift;
        }
    }
}

const TextLayout& TextWidget::Layout(const Font& font) const {
    float width = LocalRect().Size().x;
    // Wrap is bit 0, rich text bit 1 and the alignment starts at bit 2: wrapped plain text aligned
    // right gives 1 + 8 = 9.
    int flags = int(wrap) | int(richText) << 1 | int(align) << 2;
    // Colour and vertical alignment are left out because Draw applies them afterwards. A new field
    // that affects LayoutText must join this test and the assignments below.
    if (cacheFont != &font || cacheText != text || cacheWidth != width || cacheSize != fontSize ||
        cacheSpacing != lineSpacing || cacheFlags != flags) {
        LayoutText(text, richText, font, fontSize, lineSpacing, width, wrap, align, cache);
        cacheFont = &font, cacheText = text, cacheWidth = width, cacheSize = fontSize;
        cacheSpacing = lineSpacing, cacheFlags = flags;
    }
    return cache;
}

Vector2 TextWidget::PreferredSizeWith(const Font& font) const {
    TextLayout l;
    // Only wrapping is off; a '\n' in the text still starts a new line and adds to the height.
    LayoutText(text, richText, font, fontSize, lineSpacing, 0, false, TextAlign::Left, l);
    return l.size;
}

void TextWidget::Draw(WidgetDrawContext& ctx) const {
    if (text.empty()) return;
    const TextLayout& l = Layout(ctx.font);
    const Rect& r = LocalRect();
    // The layout's origin is the box's top-left corner; place the block vertically.
    float top = r.max.y;
    // For a block 40 high in a rectangle from -50 to 50, the top lands at 20 and the bottom at
    // -20.
    if (verticalAlign == TextVerticalAlign::Middle) top = r.Center().y + l.size.y * 0.5f;
    if (verticalAlign == TextVerticalAlign::Bottom) top = r.min.y + l.size.y;
    Vector2 origin{r.min.x, top};
    const Affine2D& w = WorldTransform();
    for (const PlacedGlyph& g : l.glyphs) {
        Color c = g.hasColor ? g.color : color;
        OverlayQuad* q;
        if (g.isSprite) {
            // A sprite run's text is the sprite's name; an unknown name draws the plain sprite.
            // The icon takes the sprite's colour, not the text's.
            const SpriteDef& def = ctx.sprites.Find(l.runs[g.spriteRun].text);
            c = def.color;
            c.a *= ctx.alpha;
            q = &ctx.out.Add();
            q->shape = def.shape;
            q->cornerRadius = def.cornerRadius;
            q->texture = def.texture;
        } else {
            const Glyph& glyph = ctx.font.Find(g.codepoint);
            // Skipped before Add so that no blank quad is queued; the layout has already counted
            // its advance.
            if (!glyph.visible) continue;
            c.a *= ctx.alpha;
            q = &ctx.out.Add();
            q->shape = OverlayShape::Glyph;
            q->uvMin = {glyph.u0, glyph.v1}; // bottom-left of the glyph in the atlas
            q->uvMax = {glyph.u1, glyph.v0};
        }
        q->color = c;
        Vector2 mn = origin + g.min, mx = origin + g.max;
        // Corners run bottom-left, bottom-right, top-right, top-left. The scale to pixels comes
        // last, since the world transform works in canvas units.
        q->corners[0] = w.Apply(mn) * ctx.scaleFactor;
        q->corners[1] = w.Apply({mx.x, mn.y}) * ctx.scaleFactor;
        q->corners[2] = w.Apply(mx) * ctx.scaleFactor;
        q->corners[3] = w.Apply({mn.x, mx.y}) * ctx.scaleFactor;
    }
}

} // namespace Engine
