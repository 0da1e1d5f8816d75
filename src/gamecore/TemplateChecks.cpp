#include "gamecore/TemplateChecks.h"

#include <map>

namespace Wavecity::TemplateChecks {

namespace {
// Functions only, the same for every scene: set once at type registration.
std::map<std::string, Check, std::less<>>& Checks() {
    static std::map<std::string, Check, std::less<>> checks;
    return checks;
}
} // namespace

void Set(std::string_view kind, Check check) {
    if (check)
        Checks().insert_or_assign(std::string(kind), check);
    else if (auto it = Checks().find(kind); it != Checks().end())
        Checks().erase(it);
}

std::string Run(std::string_view kind, const Engine::ObjectTemplate& prefab) {
    auto it = Checks().find(kind);
    return it == Checks().end() ? std::string() : it->second(prefab);
}

} // namespace Wavecity::TemplateChecks
