#pragma once
// The render layer's hook into a scene: the per-scene render system (engine/render/RenderSystem.h)
// that render components register with while they are enabled. The scene only keeps it and tells it
// when the scene goes away.
namespace Engine {

class Scene;

class IRenderHook {
public:
    // The scene is going away; its objects are already gone. A hook that outlives it lets go here.
    virtual void OnSceneDestroyed(Scene& /*scene*/) {}

protected:
    ~IRenderHook() = default;
};

} // namespace Engine
