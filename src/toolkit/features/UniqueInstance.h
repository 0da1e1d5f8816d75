#pragma once
// The base of managers that exist once per scene (feature switches, pools, localization, ...): the
// first one to wake registers itself in its scene and is reached through T::Instance(); a second
// one in the same scene, while the first lives, is reported and left unregistered (it keeps working
// for whoever holds it). A destroyed instance counts as absent, so the next one to wake takes its
// place.
//
// The registry belongs to the scene, so that a test or a second scene holds managers of its own.
// T::Instance() asks the scene that plays now (Engine::Scene::Current()): the game reaches its
// managers from many places that have no scene at hand (definitions, static helpers, callbacks), and
// one game plays one scene at a time. Code holding a scene asks it directly with T::Instance(scene).
// Services that outlive a scene are found through the scene's services scene
// (Engine::Scene::SetServicesScene).
//
//     class PoolsManager : public Toolkit::UniqueInstance<PoolsManager> {
//         WAVECITY_COMPONENT(PoolsManager)
//     protected:
//         void AwakeInstance() override { ... }   // instead of Awake
//     };
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Toolkit {

template <typename T>
class UniqueInstance : public Engine::Component {
public:
    // The registered instance of the current scene, or null when none woke or it has been destroyed.
    static T* Instance() {
        const Engine::Scene* scene = Engine::Scene::Current();
        return scene ? Instance(*scene) : nullptr;
    }
    static T* Instance(const Engine::Scene& scene) { return static_cast<T*>(scene.FindInstance(&key)); }

protected:
    UniqueInstance() = default;
    ~UniqueInstance() override {
        if (registeredIn) registeredIn->UnregisterInstance(&key, *this);
    }

    // Called at wake-up, registered or not; managers put their set-up here.
    virtual void AwakeInstance() {}

    void Awake() final {
        Engine::Scene& scene = GetScene();
        if (scene.RegisterInstance(&key, *this))
            registeredIn = &scene;
        else
            Engine::Log::WarningIn(Name(), "There is more than one instance of type {}", TypeName());
        AwakeInstance();
    }

private:
    // The registry's key for T: an address no other type shares.
    inline static const char key = 0;
    // The scene that holds this instance's registration; components are freed before their scene.
    Engine::Scene* registeredIn = nullptr;
};

} // namespace Toolkit
