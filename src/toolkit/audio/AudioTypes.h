#pragma once
// Registers the audio components with the engine, so that templates can name them.
namespace Engine {
class ComponentRegistry;
}

namespace Toolkit {
void RegisterAudioTypes(Engine::ComponentRegistry& components);
}
