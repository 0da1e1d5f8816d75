#pragma once
// Checks of the templates that the core definitions point to (the character, the final copter),
// whose components belong to folders above the game core: each folder adds its checks when it
// registers its types, and the definitions run them when they load. A check returns what is wrong,
// or an empty text.
#include <string>
#include <string_view>

namespace Engine {
class ObjectTemplate;
}

namespace Wavecity::TemplateChecks {

using Check = std::string (*)(const Engine::ObjectTemplate& prefab);

// Sets the check of a kind of template ("player", "finalCopter"); a null check removes it.
void Set(std::string_view kind, Check check);
// The problem the kind's check finds in `prefab`; empty when none is set or it finds nothing.
std::string Run(std::string_view kind, const Engine::ObjectTemplate& prefab);

} // namespace Wavecity::TemplateChecks
