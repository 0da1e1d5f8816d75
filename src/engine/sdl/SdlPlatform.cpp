/*
 * Builds the window, renderer, sound and haptics in dependency order and takes them down in
 * reverse. A missing window or renderer makes Create fail, while missing sound is replaced by
 * NullAudio so that Audio() has an object to return.
 */
#include "engine/sdl/SdlPlatform.h"

#include "engine/audio/NullAudio.h"
#include "engine/input/InputState.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlHaptics.h"

namespace Engine {

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const PlatformOptions& options) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    p->window = SdlWindow::Create(options.window);
    if (!p->window) return nullptr;
    p->renderer = GlRenderer::Create(*p->window, options.debugOverlay);
    if (!p->renderer) return nullptr;
    if (options.audio) p->audio = SdlAudio::Create();
    if (!p->audio) p->audio = std::make_unique<NullAudio>();
    // Keeps a reference to the window, which is why the destructor drops haptics before it.
    p->haptics = std::make_unique<SdlHaptics>(*p->window);
    return p;
}

SdlPlatform::~SdlPlatform() {
    // The renderer's GL objects go while the window's context is still there.
    haptics.reset();
    audio.reset();
    renderer.reset();
    window.reset();
}

IRenderer& SdlPlatform::Renderer() {
    return *renderer;
}

void SdlPlatform::HandleDebugKeys(const InputState& input) {
    if (input.GetKeyDown(Key::F1)) renderer->Debug().visible = !renderer->Debug().visible;
}

} // namespace Engine
