#pragma once
// A service interface reached either through an object the application hands over (not owned) or
// through the first component of the scene that offers it, held by handle so that a destroyed
// component reads as absent instead of dangling.
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Wavecity {

template <typename I>
class SceneService {
public:
    void Set(I* service) {
        external = service;
        found.Reset();
    }
    I* Get(const Engine::Component& user) {
        if (external) return external;
        if (Engine::Component* c = found.Get()) return dynamic_cast<I*>(c);
        if (!user.IsAttached()) return nullptr;
        I* service = user.GetScene().template FindComponent<I>(true);
        if (auto* asComponent = dynamic_cast<Engine::Component*>(service))
            found = Engine::HandleOf(asComponent);
        return service;
    }

private:
    I* external = nullptr;
    Engine::ComponentHandle<Engine::Component> found;
};

} // namespace Wavecity
