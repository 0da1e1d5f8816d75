/*
 * Hands both registries straight to the Wavecity function of the same name.
 */
#include "app/GameTypes.h"

#include "ui/GameTypes.h"

namespace App {

void RegisterGameTypes(Engine::AssetDatabase& assets, Engine::MethodRegistry& methods) {
    Wavecity::RegisterGameTypes(assets, methods);
}

} // namespace App
