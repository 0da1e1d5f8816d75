// A template's load and instantiation: an input is a template file under templates/, loaded by the
// asset database with every type the game registers (it may name the game's own definitions and
// templates), then copied into a scene and the copy destroyed. A data error (AssetError) is the
// expected answer to a bad file; anything else escaping, a crash, a hang or a leak is a fault.
#include "FuzzDataDir.h"

#include "app/GameTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/MethodRegistry.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Shared {
    Fuzz::FuzzDataDir dir{Fuzz::GameDataDir(), "templates"};
    std::unique_ptr<Engine::PhysicsWorld> layers =
        Engine::PhysicsWorld::Load(Fuzz::GameDataDir() / "physics/layers.json");
};

Shared& Get() {
    static Shared shared;
    return shared;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetMinLevel(Engine::LogLevel::None); // warnings about unknown keys are noise here
    Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Shared& shared = Get();
    shared.dir.WriteInput(data, size);
    Engine::AssetDatabase db(shared.dir.Root());
    db.SetLayerNames(shared.layers.get());
    Engine::MethodRegistry methods;
    App::RegisterGameTypes(db, methods);
    const Engine::ObjectTemplate* source = nullptr;
    try {
        source = &db.GetTemplate(Fuzz::FuzzDataDir::kInputId);
    } catch (const Engine::AssetError&) {
        return 0;
    }
    Engine::Scene scene;
    scene.SetLayerNames(shared.layers.get());
    scene.SetMethodRegistry(&methods);
    // Copied switched off, as a pool preloads: the copy and its references, without running game
    // code that expects a whole run around it.
    Engine::SceneObject* copy = Engine::Instantiate(*source, scene, nullptr, false);
    scene.Destroy(copy);
    scene.FlushDestroyed();
    return 0;
}
