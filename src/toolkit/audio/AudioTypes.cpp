/*
 * Registers the audio components with the engine's component registry. A further audio component
 * needs its own Register call here to be known by name.
 */
#include "toolkit/audio/AudioTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "toolkit/audio/AudioManager.h"
#include "toolkit/audio/AudioSource.h"
#include "toolkit/audio/SFXInstance.h"

namespace Toolkit {

void RegisterAudioTypes(Engine::ComponentRegistry& components) {
    components.Register<AudioManager>();
    components.Register<AudioSource>();
    components.Register<SFXInstance>();
}

} // namespace Toolkit
