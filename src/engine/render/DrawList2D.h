#pragma once
// What the interface hands the renderer each frame: quads in screen pixels (origin bottom-left,
// y up), drawn in order over the scene. A quad is a solid or shaped patch of colour, a glyph from the
// overlay font's atlas or a picture of the texture library (an icon); images with a fill amount are
// cut by the renderer.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Font;

enum class OverlayShape : uint8_t {
    Solid = 0,       // the whole quad
    Glyph = 1,       // coverage from the font atlas
    Circle = 2,      // the ellipse inscribed in the quad
    RoundedRect = 3, // corners rounded by `cornerRadius` (fraction of the shorter side)
    Triangle = 4,    // pointing to the quad's local top (arrows)
    Ring = 5,        // a circle with a hole of `cornerRadius` (fraction of the radius)
    Picture = 6,     // `texture` stretched over the quad, times `color`
};

enum class FillMethod : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

// Where a fill starts: Horizontal left/right, Vertical bottom/top, Radial360 bottom/right/top/left.
enum class FillOrigin : uint8_t { Start = 0, End = 1, Top = 2, Left = 3 };

struct OverlayQuad {
    // Corners in pixels: bottom-left, bottom-right, top-right, top-left of the quad's own frame.
    Vector2 corners[4];
    Vector2 uvMin{0, 0}, uvMax{1, 1}; // atlas coordinates of a glyph
    Color color = Color::White();
    OverlayShape shape = OverlayShape::Solid;
    FillMethod fill = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Start;
    bool fillClockwise = true;
    float fillAmount = 1;
    float cornerRadius = 0;
    // The picture a Picture quad shows (a texture of the renderer's library).
    TextureId texture;
};

class DrawList2D {
public:
    // The font whose atlas the glyph quads sample.
    const Font* font = nullptr;
    std::vector<OverlayQuad> quads;

    void Clear() { quads.clear(); }
    OverlayQuad& Add() { return quads.emplace_back(); }
    // An axis-aligned quad.
    OverlayQuad& AddRect(Vector2 min, Vector2 max, Color color, OverlayShape shape = OverlayShape::Solid);
    size_t Size() const { return quads.size(); }
    // The draws the list takes: one per run of consecutive quads that sample the same picture
    // (every quad that is no picture samples the font atlas).
    int DrawRuns() const;
};

inline int DrawList2D::DrawRuns() const {
    int runs = 0;
    TextureId last;
    bool first = true;
    for (const OverlayQuad& q : quads) {
        const TextureId sampled = q.shape == OverlayShape::Picture ? q.texture : TextureId{};
        if (first || !(sampled == last)) ++runs;
        last = sampled;
        first = false;
    }
    return runs;
}

inline OverlayQuad& DrawList2D::AddRect(Vector2 min, Vector2 max, Color color, OverlayShape shape) {
    OverlayQuad& q = Add();
    q.corners[0] = min;
    q.corners[1] = {max.x, min.y};
    q.corners[2] = max;
    q.corners[3] = {min.x, max.y};
    q.color = color;
    q.shape = shape;
    return q;
}

} // namespace Engine
