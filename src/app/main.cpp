#include "engine/core/Log.h"

int main() {
    Engine::Log::Info("wavecity");
    return 0;
}
