#pragma once
// The game's shared materials, authored in data/render/materials.json and loaded once at start-up
// into the renderer's library:
//
//     { "player.body": { "color": "#3fa7ff", "emission": "#000000" },
//       "pickup.xp":   { "color": "#7dff6a", "emission": "#2a7a20", "unlit": true },
//       "fx.smoke":    { "color": "#ffffff80", "transparent": true, "params": { "_Soft": 0.5 } } }
//
// `params` holds named floats (numbers) and colours ("#rrggbb" strings). A material may sample a
// texture and carry tags for a camera's replacement shader:
//
//     "decor.neon.sign": { "color": "#ffffff", "unlit": true, "mainTexture": "neon_sign_0" },
//     "decor.goo.mound": { "color": "#9cff4a", "tags": ["Gradient"] }
//
// Textures are the PNG files in the folder "textures" beside the materials file, loaded first and
// named after their file's stem. Rendering is cosmetic, so a bad file or entry never stops the game: it
// is logged with the file and the field, and the rest loads (a material that did not load draws
// magenta through the render system; an unknown texture leaves the material untextured).
#include <filesystem>

namespace Engine {

class MaterialLibrary;

// Returns the number of materials added or replaced; 0 (logged) when the file cannot be read.
int LoadMaterialFile(MaterialLibrary& library, const std::filesystem::path& file);

} // namespace Engine
