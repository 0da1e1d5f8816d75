/*
 * Holds the lookups on ambiance data and the rule that maps a level index to an ambiance.
 * Materials keep named colours, textures and keywords in small lists searched in order, and the
 * controller changes its copies through the setters here. For a level, the progression is walked
 * step by step, adding up level counts and jumping back to loopIndexStart after the last step.
 * That walk relies on what Validate checks.
 */
#include "levelgen/AmbianceDef.h"

#include "levelgen/AmbianceController.h"

#include <algorithm>

namespace Wavecity {

bool AmbianceMaterial::HasColor(std::string_view param) const {
    return std::any_of(colors.begin(), colors.end(), [&](const ColorParam& c) { return c.name == param; });
}

// Overwrites in place or appends. After an append HasColor answers true for that name, which is
// why Recolor asks HasColor first, while the sky colours are set without asking.
void AmbianceMaterial::SetColor(std::string_view param, Engine::Color value) {
    for (ColorParam& c : colors)
        if (c.name == param) {
            c.value = value;
            return;
        }
    colors.push_back({std::string(param), value});
}

Engine::Color AmbianceMaterial::GetColor(std::string_view param, Engine::Color fallback) const {
    for (const ColorParam& c : colors)
        if (c.name == param) return c.value;
    return fallback;
}

bool AmbianceMaterial::HasTexture(std::string_view param) const {
    return std::any_of(textures.begin(), textures.end(),
                       [&](const TextureParam& t) { return t.name == param; });
}

// An empty value does not remove the slot, so HasTexture stays true and a later ambiance can fill
// it again.
void AmbianceMaterial::SetTexture(std::string_view param, std::string value) {
    for (TextureParam& t : textures)
        if (t.name == param) {
            t.value = std::move(value);
            return;
        }
    textures.push_back({std::string(param), std::move(value)});
}

// The test keeps each keyword in the list once, however often an ambiance is applied.
void AmbianceMaterial::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords.emplace_back(keyword);
}

bool AmbianceMaterial::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

void AmbianceMaterial::VisitFields(Engine::FieldVisitor& v) {
    v.Field("name", name);
    v.Field("color", color);
    v.Field("emission", emission);
    v.Field("unlit", unlit);
    v.Field("texture", texture);
    v.Field("colors", colors);
    v.Field("textures", textures);
    v.Field("keywords", keywords);
}

void SpecialColorDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("color", color);
    v.Field("colorAdd", colorAdd);
    v.Field("colorEmission", colorEmission);
    v.Field("texture", texture);
    v.Field("normalMap", normalMap);
}

void SpecialPrefabDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("prefab", prefab);
    v.Field("offsetMin", offsetMin);
    v.Field("offsetMax", offsetMax);
}

void SpecialMeshDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("id", id);
    v.Field("sharedMesh", sharedMesh);
}

namespace {
// The return type is a pointer to a const element; front() is not evaluated in decltype, so an
// empty list is fine and gives null. The pointer refers into the list and lasts until the list
// changes.
template <typename List>
auto FindById(const List& list, std::string_view id) -> decltype(&list.front()) {
    for (const auto& e : list)
        if (e.id == id) return &e;
    return nullptr;
}
} // namespace

const SpecialColorDef* AmbianceDef::GetSpecialColor(std::string_view id) const {
    return FindById(specialColors, id);
}
const SpecialPrefabDef* AmbianceDef::GetSpecialPrefab(std::string_view id) const {
    return FindById(specialPrefabs, id);
}
const SpecialMeshDef* AmbianceDef::GetSpecialMesh(std::string_view id) const {
    return FindById(specialMeshes, id);
}

void AmbianceDef::Try(AmbianceController& controller) const {
    controller.TryAmbiance(*this, false);
}
// Looks the same as Try when the ambiance has no fireAmbiance.
void AmbianceDef::TryFire(AmbianceController& controller) const {
    controller.TryAmbiance(*this, true);
}

void AmbianceDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("thumbnail", thumbnail);
    v.Field("skyColor1", skyColor1);
    v.Field("skyColor2", skyColor2);
    v.Field("skyColor3", skyColor3);
    v.Field("fogColor", fogColor);
    v.Field("gooRenderingMat", gooRenderingMat);
    v.Field("specialColors", specialColors);
    v.Field("specialPrefabs", specialPrefabs);
    v.Field("specialMeshes", specialMeshes);
    v.Field("fireAmbiance", fireAmbiance);
}

// With 4 steps and loopIndexStart 2, the ids run 0, 1, 2, 3, 2, 3 and so on.
int32_t AmbianceProgression::NextAmbianceStepId(int32_t stepIdToIncrement) const {
    return stepIdToIncrement + 1 < int32_t(steps.size()) ? stepIdToIncrement + 1 : loopIndexStart;
}

void AmbianceProgression::Validate(Engine::FieldValidation& v) const {
    // An empty progression is allowed: the lookups below handle it on their own.
    if (steps.empty()) return;
    if (loopIndexStart < 0 || loopIndexStart >= int32_t(steps.size()))
        v.Fail("loopIndexStart", "must name one of the steps");
    // If the looping steps covered no level, the sum in GetAmbianceStepIndexForLevel would stop
    // growing and its loop would not end for a level beyond it. Steps before loopIndexStart do not
    // help, as they are passed once.
    bool covers = false;
    // The max keeps a negative start from becoming a huge unsigned index. A start past the end
    // scans nothing and leaves covers false.
    for (size_t i = size_t(std::max(loopIndexStart, 0)); i < steps.size(); ++i)
        covers = covers || steps[i].levelCount >= 1;
    if (!covers) v.Fail("steps", "from loopIndexStart on, a step must cover at least one level");
}

std::vector<const AmbianceDef*> AmbiancesDef::GetAmbiancesList() const {
    std::vector<const AmbianceDef*> out;
    // One entry per step in step order, so an ambiance used by two steps appears twice.
    for (const AmbianceStep& s : ambianceProgressionSimple.steps)
        out.push_back(s.ambiance.Get());
    return out;
}

AmbianceStepIndex AmbiancesDef::GetAmbianceStepIndexForLevel(int32_t level,
                                                             const AmbianceProgression& progression) {
    if (progression.steps.empty()) return {};
    // With level counts 3, 2, 4 and loopIndexStart 1, level 10 passes the sums 3, 5 and 9, returns
    // to step 1 and stops at 11. The result is step 1, level 1 within it, 3 steps passed.
    int32_t index = 0, passed = 0, sum = 0;
    while (true) {
        sum += progression.steps[size_t(index)].levelCount;
        if (level < sum) break;
        index = progression.NextAmbianceStepId(index);
        passed += 1;
    }
    // The sum less this step's count is the first level of the step: 11 - 2 = 9, and 10 - 9 = 1.
    return {index, level - (sum - progression.steps[size_t(index)].levelCount), passed};
}

const AmbianceStep* AmbiancesDef::GetAmbianceStepForLevel(int32_t level) const {
    const auto& p = ambianceProgressionSimple;
    // Needed because the index lookup answers step 0 for an empty progression, which would read
    // outside the list.
    if (p.steps.empty()) return nullptr;
    return &p.steps[size_t(GetAmbianceStepIndexForLevel(level, p).stepIndex)];
}

void AmbiancesDef::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ambianceProgressionSimple", ambianceProgressionSimple);
    v.Field("specialsMatRef", specialsMatRef);
    v.Field("defaultMeshes", defaultMeshes);
}

} // namespace Wavecity
