/*
 * Turns the game's own models into icon sprites. GameIconSources gathers the sprite names of the
 * loaded definitions with a model for each, then lays the authored UIIconSet entries over them;
 * BakeGameIcons renders the usable ones into textures and registers them under those names. Only
 * assets already loaded are searched, so the definitions must be loaded before the bake.
 */
#include "ui/levelup/GameIcons.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/render/IRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/SpriteLibrary.h"
#include "player/PlayerSkinDef.h"
#include "player/progress/ItemDef.h"
#include "stats/BuffDef.h"
#include "weapons/PetDef.h"
#include "weapons/SpecialAttackDef.h"
#include "weapons/WeaponDef.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace Wavecity {

void UIIconSet::VisitFields(Engine::FieldVisitor& v) {
    v.Field("size", size, Engine::FieldRule::Range(16, 512));
    v.Field("yaw", yaw);
    v.Field("pitch", pitch);
    v.Field("models", models);
}

namespace {

constexpr std::string_view kDefsPrefix = "defs/";

// Every loaded definition, in id order.
std::vector<const Engine::Asset*> LoadedDefinitions(const Engine::AssetDatabase& assets) {
    std::vector<const Engine::Asset*> out;
    // The listed keys carry the folder while FindLoaded takes the id after it: "defs/abc" is
    // looked up as "abc".
    for (const std::string& key : assets.LoadedFileKeys())
        if (key.starts_with(kDefsPrefix))
            if (const Engine::Asset* a = assets.FindLoaded(std::string_view(key).substr(kDefsPrefix.size())))
                out.push_back(a);
    // The order matters when two definitions share a sprite name, because Note keeps the first
    // model it meets. Sorting by id makes that winner independent of the order of the keys.
    std::sort(out.begin(), out.end(),
              [](const Engine::Asset* a, const Engine::Asset* b) { return a->Id() < b->Id(); });
    return out;
}

// Lists the name even without a model, so that a later definition or an authored entry can still
// supply one. A model already noted is not replaced here.
void Note(std::map<std::string, IconSource>& sources, const std::string& sprite,
          const Engine::TemplateRef& model) {
    if (sprite.empty()) return;
    IconSource& source = sources[sprite];
    source.sprite = sprite;
    if (!source.model && model) source.model = model.Get();
}

} // namespace

const UIIconSet* IconSetOf(Engine::AssetDatabase* assets, const std::string& id) {
    if (!assets || id.empty()) return nullptr;
    try {
        const Engine::SceneObject* root = assets->GetTemplate(id).Root().Get();
        // The pointer leads into the template's prototype: the caller does not own it.
        return root ? root->GetComponent<UIIconSet>() : nullptr;
    } catch (const Engine::AssetError& e) {
        Engine::Log::Warning("the icons' models could not be loaded: {}", e.what());
        return nullptr;
    }
}

std::vector<IconSource> GameIconSources(const UIIconSet* set, const Engine::AssetDatabase* assets) {
    std::map<std::string, IconSource> sources;
    if (assets)
        for (const Engine::Asset* a : LoadedDefinitions(*assets)) {
            if (const auto* weapon = dynamic_cast<const WeaponDef*>(a))
                Note(sources, weapon->thumbnail, weapon->prefab);
            if (const auto* pet = dynamic_cast<const PetDef*>(a))
                Note(sources, pet->thumbnail, pet->petPrefab);
            if (const auto* item = dynamic_cast<const ItemDef*>(a))
                Note(sources, item->sprite, item->weaponPrefab);
            // The buff's localization key, made from its asset name, doubles as its sprite name.
            if (const auto* buff = dynamic_cast<const BuffDef*>(a))
                Note(sources, BuffDef::LocalizationKey(buff->AssetName()), buff->pickupPrefab);
            if (const auto* skin = dynamic_cast<const PlayerSkinDef*>(a))
                Note(sources, skin->thumbnail, skin->prefab);
            // No model comes from here: an authored entry or another definition with the same name
            // has to give one.
            if (const auto* special = dynamic_cast<const SpecialAttackDef*>(a))
                Note(sources, special->thumbnail, {});
        }
    // Authored models come first.
    for (const IconModel& authored : set ? set->models : std::vector<IconModel>{}) {
        if (authored.sprite.empty()) continue;
        IconSource& source = sources[authored.sprite];
        source.sprite = authored.sprite;
        // An entry without a model keeps the definitions' model and only turns it by its yaw.
        if (authored.model) source.model = authored.model.Get();
        source.yaw = authored.yaw;
    }
    std::vector<IconSource> out;
    // The map's keys give the promised order by name, each once.
    for (auto& [name, source] : sources)
        out.push_back(source);
    return out;
}

std::vector<BakedIcon> BakeGameIcons(const UIIconSet* set, Engine::IRenderer& renderer,
                                     Engine::SpriteLibrary& sprites, const Engine::AssetDatabase* assets) {
    std::vector<BakedIcon> baked;
    const int size = set ? set->size : 128;
    for (const IconSource& source : GameIconSources(set, assets)) {
        const Engine::SceneObject* root = source.model ? source.model->Root().Get() : nullptr;
        if (!root) continue;
        const Engine::ThumbnailModel model = Engine::ThumbnailModel::FromObject(*root, renderer);
        // Tested before the render target is created, so a model without meshes costs no texture
        // and its sprite is not replaced.
        if (model.Empty()) {
            Engine::Log::Warning("the icon \"{}\" has no picture: its model {} shows no mesh", source.sprite,
                                 source.model->Id());
            continue;
        }
        Engine::ThumbnailCamera camera;
        // A set yaw of 35 and a source yaw of 90 give 125. Without a set the camera keeps its
        // default angles.
        camera.yaw = (set ? set->yaw : camera.yaw) + source.yaw;
        camera.pitch = set ? set->pitch : camera.pitch;
        const Engine::TextureId target =
            Engine::CreateRenderTarget(renderer.Textures(), "icon:" + source.sprite, size, size);
        const int triangles = Engine::RenderThumbnail(renderer, target, model, camera);
        sprites.AddPicture(source.sprite, target);
        baked.push_back({source.sprite, target, triangles});
    }
    return baked;
}

} // namespace Wavecity
