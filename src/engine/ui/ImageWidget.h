#pragma once
// A coloured patch drawn with a sprite's shape, optionally cut by a fill amount (bars, radial
// timers). A fully transparent image still takes touches: that is how invisible touch areas work.
#include "engine/render/DrawList2D.h"
#include "engine/ui/Widget.h"

namespace Engine {

class ImageWidget : public Widget {
public:
    explicit ImageWidget(std::string name = "Image");
    WidgetKind Kind() const override { return WidgetKind::Image; }
    bool IsGraphic() const override { return true; }

    Color color = Color::White();
    std::string sprite; // a SpriteLibrary name; "" is a plain rectangle
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Start;
    bool fillClockwise = true;
    // 0..1; values outside are clamped when drawn.
    float fillAmount = 1;

    void Draw(WidgetDrawContext& context) const override;

protected:
    // The colour drawn this frame (buttons tint it by state).
    virtual Color DrawColor() const { return color; }
};

} // namespace Engine
