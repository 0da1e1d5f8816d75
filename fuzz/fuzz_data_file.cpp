// The data file reader: an input is a definition file under defs/, read by the asset database with
// every type the game registers. A data error (AssetError) is the expected answer to a bad file;
// anything else escaping, a crash, a hang or a leak is a fault.
#include "FuzzDataDir.h"

#include "app/GameTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/core/Log.h"
#include "engine/scene/MethodRegistry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

Fuzz::FuzzDataDir& Dir() {
    static Fuzz::FuzzDataDir dir(Fuzz::GameDataDir(), "defs");
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetMinLevel(Engine::LogLevel::None); // warnings about unknown keys are noise here
    Dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Dir().WriteInput(data, size);
    Engine::AssetDatabase db(Dir().Root());
    Engine::MethodRegistry methods;
    App::RegisterGameTypes(db, methods);
    try {
        db.GetAsset(Fuzz::FuzzDataDir::kInputId);
    } catch (const Engine::AssetError&) {
    }
    return 0;
}
