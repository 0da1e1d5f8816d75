/*
 * Turns an image into one overlay quad: the sprite definition gives shape, corner radius, texture
 * and a base colour, which is multiplied by DrawColor and the inherited alpha.
 */
#include "engine/ui/ImageWidget.h"

#include "engine/ui/SpriteLibrary.h"

#include <algorithm>

namespace Engine {

ImageWidget::ImageWidget(std::string n) : Widget(std::move(n)) {}

void ImageWidget::Draw(WidgetDrawContext& ctx) const {
    const SpriteDef& def = ctx.sprites.Find(sprite);
    Color c = DrawColor() * def.color;
    c.a *= ctx.alpha;
    // Both early returns come before Add, so an invisible or empty image puts no quad in the list.
    if (c.a <= 0.001f) return;
    if (fillMethod != FillMethod::None && fillAmount <= 0) return;
    OverlayQuad& q = ctx.out.Add();
    Vector2 corners[4];
    WorldCorners(corners);
    for (int i = 0; i < 4; ++i)
        q.corners[i] = corners[i] * ctx.scaleFactor;
    q.color = c;
    q.shape = def.shape;
    q.cornerRadius = def.cornerRadius;
    q.texture = def.texture;
    q.fill = fillMethod;
    q.fillOrigin = fillOrigin;
    q.fillClockwise = fillClockwise;
    q.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
}

} // namespace Engine
