#pragma once
// The renderer's built-in shadings, by name, and the global keywords they honour.
//
//   "Standard"        lit (or unlit) colour times the main texture, with fog; every material's own.
//   "GradientSquare"  unlit: a square gradient over the mesh's UVs, from the material's colour at the
//                     centre to its "_GradientColor" (black when unset) at the edges.
//
// A camera may replace the shading of the materials carrying a tag (CameraComponent's replacement
// shader): a camera replacing tag "Gradient" with "GradientSquare" draws every material tagged
// "Gradient" with the gradient, and every other material as usual.
//
// Keywords are switched on the renderer for every material at once (IRenderer::EnableKeyword):
//   "VOLUMETRIC_GOO"  materials with a "_GooDepth" parameter above 0 look deep: their colour darkens
//                     towards the centre of their UVs by that fraction.
#include "engine/render/RenderTypes.h"

#include <string_view>

namespace Engine::Shaders {

inline constexpr ShaderId Standard{0};
inline constexpr ShaderId GradientSquare{1};

inline constexpr std::string_view kVolumetricGooKeyword = "VOLUMETRIC_GOO";

// Invalid when the renderer has no shading of that name.
ShaderId Find(std::string_view name);
// "" for an invalid or unknown id.
std::string_view Name(ShaderId id);

} // namespace Engine::Shaders
