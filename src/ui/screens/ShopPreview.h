#pragma once
// The shop's turning preview: the character of a skin with a pet standing beside it, drawn by the
// renderer into a render target of its own, which the shop's preview picture shows. Choosing
// another skin or pet rebuilds the model and starts the turn again from the front; while the shop
// shows, the model turns about its vertical and is drawn again each time it has turned a step.
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Thumbnail.h"

#include <string>

namespace Engine {
class IRenderer;
class ObjectTemplate;
class SpriteLibrary;
} // namespace Engine

namespace Wavecity {

class ShopPreview {
public:
    // Where the pet stands relative to the character, in the character's frame.
    Engine::Vector3 petDelta{1.4f, 0, -0.3f};
    float degreesPerSecond = 40;
    // The picture is drawn again once the model has turned this far (a smaller step costs more draws).
    float stepDegrees = 2;
    int width = 384;
    int height = 240;
    Engine::ThumbnailCamera camera;

    // Makes the render target and registers it as the picture `spriteName`. Without a renderer
    // the preview stays empty and costs nothing.
    void Bind(Engine::IRenderer* renderer, Engine::SpriteLibrary& sprites, const std::string& spriteName);
    bool IsBound() const { return renderer != nullptr; }
    Engine::TextureId Target() const { return target; }

    // The character (a skin's template) and the pet (may be null) to show; the turn starts again.
    void Show(const Engine::ObjectTemplate* character, const Engine::ObjectTemplate* pet);
    // Turns by `seconds` of real time and draws when the turn moved a step (or nothing was drawn
    // since the last Show).
    void Advance(float seconds);

    const Engine::ObjectTemplate* Character() const { return character; }
    const Engine::ObjectTemplate* Pet() const { return pet; }
    const Engine::ThumbnailModel& Model() const { return model; }
    float Turn() const { return turn; }
    int Draws() const { return draws; }
    int LastTriangles() const { return lastTriangles; }

private:
    void Draw();
    Engine::IRenderer* renderer = nullptr;
    Engine::TextureId target;
    const Engine::ObjectTemplate* character = nullptr;
    const Engine::ObjectTemplate* pet = nullptr;
    Engine::ThumbnailModel model;
    float turn = 0;
    float drawnTurn = 0;
    bool stale = true;
    int draws = 0;
    int lastTriangles = 0;
};

} // namespace Wavecity
