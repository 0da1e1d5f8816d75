#pragma once
// Routes the first touch of each frame to an interface canvas and keeps the canvas sized to the
// screen, for loops that do not do it themselves (headless runs, tests).
#include "engine/scene/Component.h"

namespace Engine {
class Canvas;
class InputState;
} // namespace Engine

namespace Wavecity {

class UICanvasInput : public Engine::Component {
    WAVECITY_COMPONENT(UICanvasInput)
public:
    // Not owned.
    Engine::Canvas* canvas = nullptr;
    const Engine::InputState* input = nullptr;

protected:
    void Update() override;
};

} // namespace Wavecity
