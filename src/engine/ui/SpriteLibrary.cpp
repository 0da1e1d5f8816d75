/*
 * Keeps a flat list of named sprites that is searched from the front by exact name. The
 * constructor fills it with the stock set through Add, which keeps names unique, so Find and Has
 * can stop at the first match. Nothing here removes an entry, and Find relies on that for its
 * fallback.
 */
#include "engine/ui/SpriteLibrary.h"

namespace Engine {

SpriteLibrary::SpriteLibrary() {
    // Must stay the first entry, because Find returns the front of the list for an unknown name.
    Add({"", OverlayShape::Solid, Color::White(), 0, {}});
    Add({"white", OverlayShape::Solid, Color::White(), 0, {}});
    Add({"circle", OverlayShape::Circle, Color::White(), 0, {}});
    Add({"rounded", OverlayShape::RoundedRect, Color::White(), 0.25f, {}});
    Add({"ring", OverlayShape::Ring, Color::White(), 0.7f, {}});
    Add({"arrow", OverlayShape::Triangle, Color::White(), 0, {}});
    Add({"coin", OverlayShape::Circle, Color{1.0f, 0.82f, 0.2f, 1}, 0, {}});
    Add({"city_coin", OverlayShape::Circle, Color{0.35f, 0.75f, 1.0f, 1}, 0, {}});
    Add({"key", OverlayShape::RoundedRect, Color{0.95f, 0.7f, 0.25f, 1}, 0.4f, {}});
    Add({"xp", OverlayShape::Circle, Color{0.4f, 0.95f, 0.45f, 1}, 0, {}});
    Add({"heart", OverlayShape::Circle, Color{0.95f, 0.25f, 0.3f, 1}, 0, {}});
    Add({"star", OverlayShape::Triangle, Color{1.0f, 0.9f, 0.3f, 1}, 0, {}});
    Add({"lock", OverlayShape::RoundedRect, Color{0.6f, 0.6f, 0.65f, 1}, 0.2f, {}});
    Add({"skull", OverlayShape::Circle, Color{0.9f, 0.9f, 0.85f, 1}, 0, {}});
}

void SpriteLibrary::Add(SpriteDef sprite) {
    for (auto& s : sprites)
        if (s.name == sprite.name) {
            // Overwriting in place keeps the entry's position, so replacing "" leaves the fallback
            // at the front.
            s = std::move(sprite);
            return;
        }
    // Growth can move the elements, so don't hold a reference from Find across an Add.
    sprites.push_back(std::move(sprite));
}

const SpriteDef& SpriteLibrary::Find(std::string_view name) const {
    for (const auto& s : sprites)
        if (s.name == name) return s;
    return sprites.front();
}

void SpriteLibrary::AddPicture(std::string name, TextureId texture) {
    SpriteDef def;
    def.name = std::move(name);
    def.shape = OverlayShape::Picture;
    def.texture = texture;
    Add(std::move(def));
}

bool SpriteLibrary::Has(std::string_view name) const {
    for (const auto& s : sprites)
        if (s.name == name) return true;
    return false;
}

} // namespace Engine
