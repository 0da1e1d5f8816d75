#pragma once
// Marks the scene's main camera for the toolkit's helpers (effects' camera shake, objects facing the
// camera, interface elements placed over scene points). The object that owns the rendering camera
// points `source` at it; without a source the marker's own `camera` is used.
#include "engine/render/Camera.h"
#include "toolkit/features/UniqueInstance.h"

namespace Toolkit {

class MainCamera : public UniqueInstance<MainCamera> {
    WAVECITY_COMPONENT(MainCamera)
public:
    Engine::Camera camera;
    // Not owned: a camera kept by a component of the same object (it lives as long as this one).
    const Engine::Camera* source = nullptr;

    const Engine::Camera& Get() const { return source ? *source : camera; }
    // The registered main camera, or null.
    static const Engine::Camera* Current() {
        MainCamera* main = Instance();
        return main && !main->IsDestroying() ? &main->Get() : nullptr;
    }
};

} // namespace Toolkit
