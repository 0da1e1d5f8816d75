/*
 * Defines the OpenGL function pointers as null, then fills them by name through SDL; LoadFunctions
 * needs a current context and must succeed before any of them is called.
 */
#include "engine/sdl/GlFunctions.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace Engine::Gl {

#define WAVECITY_GL_DEFINE(type, name) type name = nullptr;
WAVECITY_GL_FUNCTIONS(WAVECITY_GL_DEFINE)
#undef WAVECITY_GL_DEFINE

bool LoadFunctions() {
    bool ok = true;
// A missing name does not stop the run, so one failed start logs the full list.
#define WAVECITY_GL_LOAD(type, name)                                                                         \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                             \
    if (!name) {                                                                                             \
        Log::Error("OpenGL function {} is missing", #name);                                                  \
        ok = false;                                                                                          \
    }
    WAVECITY_GL_FUNCTIONS(WAVECITY_GL_LOAD)
#undef WAVECITY_GL_LOAD
    return ok;
}

} // namespace Engine::Gl
