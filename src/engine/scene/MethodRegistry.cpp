/*
 * Keeps registered methods in lists grouped by name and picks one that fits a given target;
 * callers get a pointer to the stored entry, which stays owned by the registry.
 */
#include "engine/scene/MethodRegistry.h"

#include "engine/scene/Component.h"

namespace Engine {

void MethodRegistry::Add(std::unique_ptr<Method> method) {
    auto it = byName.find(method->name);
    if (it == byName.end()) it = byName.emplace(method->name, std::vector<std::unique_ptr<Method>>{}).first;
    // Each entry has its own allocation, so pointers handed out earlier stay valid when this list
    // grows.
    it->second.push_back(std::move(method));
}

const MethodRegistry::Method* MethodRegistry::Find(const Component& target, std::string_view name) const {
    auto it = byName.find(name);
    if (it == byName.end()) return nullptr;
    // The exact type's own registration wins over one made for a base class.
    for (const auto& m : it->second)
        if (!m->onObject && m->typeName == target.TypeName() && m->accepts(&target)) return m.get();
    // If a base registered "Open" and the derived type did not, this pass finds it.
    for (const auto& m : it->second)
        if (!m->onObject && m->accepts(&target)) return m.get();
    return nullptr;
}

const MethodRegistry::Method* MethodRegistry::FindOnObject(std::string_view name) const {
    auto it = byName.find(name);
    if (it == byName.end()) return nullptr;
    for (const auto& m : it->second)
        if (m->onObject) return m.get();
    return nullptr;
}

bool MethodRegistry::HasName(std::string_view name) const {
    return byName.find(name) != byName.end();
}

} // namespace Engine
