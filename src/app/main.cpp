// wavecity: the game in a window, or headless with null drivers (see --help).
#include "app/DataCheckRun.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    App::Options options;
    if (auto exitStatus = App::ParseOptions(argc, argv, options)) return *exitStatus;
    if (auto exitStatus = App::CheckOptionsAgainstData(options)) return *exitStatus;
    Engine::LogLevel level = Engine::LogLevel::Warning;
    Engine::Log::ParseLevel(options.logLevel, level);
    Engine::Log::SetMinLevel(level);
    if (options.checkData) return App::RunDataCheck(options);
    return App::RunGame(options);
}
