#pragma once
// The physics layer's hook into the frame loop. The scene calls Step once per fixed step, after the
// step's FixedUpdate calls and before routines waiting for the step resume; contact callbacks
// (enter, stay, exit) are raised from inside Step.
namespace Engine {

class Scene;

class IPhysicsStepper {
public:
    virtual void Step(Scene& scene, float fixedDeltaTime) = 0;
    // The scene is going away; its objects are already gone. A stepper that outlives it lets go here.
    virtual void OnSceneDestroyed(Scene& /*scene*/) {}

protected:
    ~IPhysicsStepper() = default;
};

} // namespace Engine
