#pragma once
// Named sprites for images and rich-text icons. A sprite is a shape the overlay draws and a colour,
// so "coin" is a gold disc wherever it appears, or a picture of the renderer's texture library (the
// icons drawn from the game's own models, engine/render/Thumbnail.h).
#include "engine/render/DrawList2D.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct SpriteDef {
    std::string name;
    OverlayShape shape = OverlayShape::Solid;
    Color color = Color::White();
    float cornerRadius = 0; // RoundedRect: fraction of the shorter side; Ring: hole as fraction of radius
    // A Picture sprite's texture.
    TextureId texture;
};

class SpriteLibrary {
public:
    // Registers the stock sprites: "" and "white" (plain), "circle", "rounded", "ring", "arrow",
    // "coin", "city_coin", "key", "xp", "heart", "star", "lock", "skull".
    SpriteLibrary();
    void Add(SpriteDef sprite); // replaces one of the same name
    // The plain sprite when the name is unknown.
    const SpriteDef& Find(std::string_view name) const;
    bool Has(std::string_view name) const;
    // A picture sprite showing `texture`.
    void AddPicture(std::string name, TextureId texture);

private:
    std::vector<SpriteDef> sprites;
};

} // namespace Engine
