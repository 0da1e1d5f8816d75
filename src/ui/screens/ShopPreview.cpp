#include "ui/screens/ShopPreview.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/IRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/SpriteLibrary.h"

#include <cmath>

namespace Wavecity {

void ShopPreview::Bind(Engine::IRenderer* r, Engine::SpriteLibrary& sprites, const std::string& spriteName) {
    renderer = r;
    if (!renderer) return;
    target = Engine::CreateRenderTarget(renderer->Textures(), "preview:" + spriteName, width, height);
    sprites.AddPicture(spriteName, target);
    stale = true;
}

void ShopPreview::Show(const Engine::ObjectTemplate* newCharacter, const Engine::ObjectTemplate* newPet) {
    // The same pair again keeps turning where it is.
    if (newCharacter == character && newPet == pet && !model.Empty()) return;
    character = newCharacter;
    pet = newPet;
    model = {};
    turn = 0;
    stale = true;
    if (!renderer) return;
    if (const Engine::SceneObject* root = character ? character->Root().Get() : nullptr)
        model = Engine::ThumbnailModel::FromObject(*root, *renderer);
    if (const Engine::SceneObject* root = pet ? pet->Root().Get() : nullptr) {
        const Engine::Matrix4x4 beside = Engine::Matrix4x4::Translate(petDelta);
        for (Engine::ThumbnailPart part : Engine::ThumbnailModel::FromObject(*root, *renderer).parts) {
            part.transform = beside * part.transform;
            model.parts.push_back(part);
        }
    }
}

void ShopPreview::Advance(float seconds) {
    if (!renderer) return;
    turn = std::fmod(turn + degreesPerSecond * seconds, 360.0f);
    const float moved = std::fabs(turn - drawnTurn);
    if (stale || std::fmin(moved, 360.0f - moved) >= stepDegrees) Draw();
}

void ShopPreview::Draw() {
    camera.spin = turn;
    // An empty model clears the picture, so nothing of the previous choice stays.
    lastTriangles = Engine::RenderThumbnail(*renderer, target, model, camera);
    drawnTurn = turn;
    stale = false;
    ++draws;
}

} // namespace Wavecity
