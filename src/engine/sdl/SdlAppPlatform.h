#pragma once
// The windowed run's drivers for the game loop (engine/app's IAppPlatform) over SdlPlatform. The
// executable hands the function to the loop as its platform factory:
//     runner.Open(Engine::CreateSdlAppPlatform);
#include "engine/app/AppPlatform.h"

#include <memory>

namespace Engine {

// Nothing (logged) when there is no display or no suitable OpenGL.
std::unique_ptr<IAppPlatform> CreateSdlAppPlatform(const AppWindowOptions& options);

} // namespace Engine
