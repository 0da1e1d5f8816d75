#pragma once
// The icons of items, weapons, buffs, pets and special attacks: each is drawn once at start-up from
// a model of the game's own (engine/render/Thumbnail.h) into a texture, and registered as a picture
// sprite under the name the definitions already use ("weapon_boomerang", "item_scope"), so every
// image that names it (the level-up cards, the pause panel, the shop) shows it.
//
// The model of a name is, in this order: the one `UIIconSet::models` gives it (data/templates/ui/icons.json)
// (authored icon models under data/templates/icons/, and projectiles that read better than their launcher),
// else the definition's own template: a weapon's prefab, a pet's, a skin's character, a buff's pickup
// ("buff_"
// + its name), an item's weapon. A name without a model with meshes keeps its stock sprite (a plain patch).
#include "engine/render/Thumbnail.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class AssetDatabase;
class IRenderer;
class SpriteLibrary;
} // namespace Engine

namespace Wavecity {

struct IconModel {
    std::string sprite;
    Engine::TemplateRef model;
    // Extra turn about the vertical, degrees, for a model whose best side is not its front.
    float yaw = 0;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("sprite", sprite);
        v.Field("model", model);
        v.Field("yaw", yaw);
    }
};

// The icons' tuning as authored; read from the template's prototype, never woken.
class UIIconSet : public Engine::Component {
    WAVECITY_COMPONENT(UIIconSet)
public:
    // Texels on each side of an icon.
    int32_t size = 128;
    // The thumbnail camera's view, turned further by each model's own yaw.
    float yaw = 35;
    float pitch = 25;
    std::vector<IconModel> models;

    void VisitFields(Engine::FieldVisitor& v) override;
};

struct BakedIcon {
    std::string sprite;
    Engine::TextureId texture;
    int triangles = 0;
};

// Every sprite name the loaded definitions use for an icon, with the model each gets (none when
// it has no model); sorted by name, each once. `set` may be null (no authored models).
struct IconSource {
    std::string sprite;
    const Engine::ObjectTemplate* model = nullptr;
    float yaw = 0;
};
std::vector<IconSource> GameIconSources(const UIIconSet* set, const Engine::AssetDatabase* assets);

// The UIIconSet of the template `id`'s prototype; null (with a warning) when it cannot be loaded.
const UIIconSet* IconSetOf(Engine::AssetDatabase* assets, const std::string& id);

// Draws every source that has a model with meshes and registers its picture in `sprites`; returns
// what was drawn.
std::vector<BakedIcon> BakeGameIcons(const UIIconSet* set, Engine::IRenderer& renderer,
                                     Engine::SpriteLibrary& sprites, const Engine::AssetDatabase* assets);

} // namespace Wavecity
