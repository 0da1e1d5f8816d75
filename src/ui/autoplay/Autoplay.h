#pragma once
// Adds the built-in player to a game scene whose interface AddHud built.
namespace Engine {
class InputState;
class Scene;
} // namespace Engine

namespace Wavecity {

class AutoplayBot;
struct HudObjects;

// Under the interface's root; it plays through `input` and taps the interface's canvas.
AutoplayBot* AddAutoplay(Engine::Scene& scene, const HudObjects& hud, Engine::InputState& input);

} // namespace Wavecity
