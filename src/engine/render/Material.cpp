/*
 * Keeps materials in a vector of slots addressed by index and generation. Shared ones enter
 * through Add, are found by name and are never freed; Copy and TintedCopy make per-object ones,
 * whose slots Release puts on a free list for the next copy. Get checks the generation as well as
 * the index, so an id kept after its release throws instead of reaching the slot's new owner.
 */
#include "engine/render/Material.h"

#include <stdexcept>

namespace Engine {

namespace {
// The returned pointer aims into the list, so it holds only until the list next grows.
template <typename T>
const T* FindParam(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (const auto& [key, value] : list)
        if (key == name) return &value;
    return nullptr;
}
template <typename T>
void SetParam(std::vector<std::pair<std::string, T>>& list, std::string_view name, T value) {
    for (auto& [key, v] : list)
        if (key == name) {
            v = value;
            return;
        }
    list.emplace_back(std::string(name), value);
}
} // namespace

float Material::GetFloat(std::string_view param, float fallback) const {
    const float* v = FindParam(floats, param);
    return v ? *v : fallback;
}
void Material::SetFloat(std::string_view param, float value) {
    SetParam(floats, param, value);
}
Color Material::GetColor(std::string_view param, Color fallback) const {
    const Color* v = FindParam(colors, param);
    return v ? *v : fallback;
}
void Material::SetColor(std::string_view param, Color value) {
    SetParam(colors, param, value);
}
bool Material::HasFloat(std::string_view param) const {
    return FindParam(floats, param) != nullptr;
}
bool Material::HasColor(std::string_view param) const {
    return FindParam(colors, param) != nullptr;
}
bool Material::HasTag(std::string_view tag) const {
    for (const std::string& t : tags)
        if (t == tag) return true;
    return false;
}

MaterialLibrary::MaterialLibrary() {
    Material s;
    s.name = "shadow";
    s.color = Color{0, 0, 0, 1};
    s.unlit = true;
    s.transparent = true;
    shadow = Add(std::move(s));
    Material def;
    def.name = "default";
    def.color = Color{0.8f, 0.8f, 0.8f, 1};
    Add(std::move(def));
}

MaterialId MaterialLibrary::Add(Material material) {
    // When the name is taken only the values are swapped: ids already handed out stay good, and
    // the name revision does not move.
    MaterialId existing = Find(material.name);
    if (existing.IsValid()) {
        slots[existing.index].material = std::move(material);
        return existing;
    }
    slots.push_back({std::move(material), 1, true, false});
    ++nameRevision;
    return MaterialId{static_cast<uint32_t>(slots.size() - 1), 1};
}

MaterialId MaterialLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].live && !slots[i].copy && slots[i].material.name == name)
            return MaterialId{static_cast<uint32_t>(i), slots[i].generation};
    return {};
}

MaterialId MaterialLibrary::Copy(MaterialId source) {
    // Taken by value because the push_back below may move the slots, which would leave a reference
    // to the source dangling.
    Material m = Get(source);
    m.name += " (copy)";
    m.tintOf = {};
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slots.push_back({});
        index = static_cast<uint32_t>(slots.size() - 1);
    }
    Slot& s = slots[index];
    s.material = std::move(m);
    s.live = true;
    s.copy = true;
    return MaterialId{index, s.generation};
}

MaterialId MaterialLibrary::TintedCopy(MaterialId source, Color color) {
    // Tinting a tint goes back to its base: if B is a tint of A, tinting B stores A in tintOf
    // while the other values come from B. If A was itself a copy and has since been released, B
    // becomes the base.
    const MaterialId base = IsValid(Get(source).tintOf) ? Get(source).tintOf : source;
    const MaterialId copy = Copy(source);
    Material& m = Get(copy);
    m.color = color;
    m.tintOf = base;
    return copy;
}

void MaterialLibrary::Release(MaterialId copy) {
    if (!IsValid(copy)) return;
    Slot& s = slots[copy.index];
    if (!s.copy) return;
    s.live = false;
    s.copy = false;
    // Makes every outstanding id of this copy stale: with slot 5 at generation 1, the id {5, 1}
    // fails from here on, and the next copy placed there gets {5, 2}.
    ++s.generation;
    s.material = {};
    freeSlots.push_back(copy.index);
}

bool MaterialLibrary::IsValid(MaterialId id) const {
    return id.IsValid() && id.index < slots.size() && slots[id.index].live &&
           slots[id.index].generation == id.generation;
}

bool MaterialLibrary::IsCopy(MaterialId id) const {
    return IsValid(id) && slots[id.index].copy;
}

MaterialLibrary::Slot& MaterialLibrary::At(MaterialId id) {
    if (!IsValid(id)) throw std::out_of_range("MaterialLibrary: stale or invalid material id");
    return slots[id.index];
}
const MaterialLibrary::Slot& MaterialLibrary::At(MaterialId id) const {
    if (!IsValid(id)) throw std::out_of_range("MaterialLibrary: stale or invalid material id");
    return slots[id.index];
}
// The reference points into the slot vector, so a later Add or Copy can invalidate it; hold on to
// the id instead.
Material& MaterialLibrary::Get(MaterialId id) {
    return At(id).material;
}
const Material& MaterialLibrary::Get(MaterialId id) const {
    return At(id).material;
}

size_t MaterialLibrary::LiveCount() const {
    size_t n = 0;
    for (const auto& s : slots)
        n += s.live ? 1 : 0;
    return n;
}

} // namespace Engine
