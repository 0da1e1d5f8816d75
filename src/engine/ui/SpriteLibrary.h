#pragma once
// Named sprites for images and rich-text icons. The game has no bitmap art: a sprite is a shape
// the overlay draws and a colour, so "coin" is a gold disc wherever it appears.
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

private:
    std::vector<SpriteDef> sprites;
};

} // namespace Engine
