/*
 * Decides which optional decor of a section is visible and fits some objects to the ground's tile
 * size. CheckChildrenAppearance walks the tree and lets each element draw from the shared
 * generator, so the order of elements affects the result.
 */
#include "levelgen/OptionalElement.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "levelgen/GroundGenerator.h"
#include "levelgen/Section.h"
#include "toolkit/random/RandomPoolUtils.h"

namespace Wavecity {

void OptionalElement::VisitFields(Engine::FieldVisitor& v) {
    v.Field("instancePool", instancePool);
    v.Field("countToChoosePool", countToChoosePool);
}

void OptionalElement::ApplyEditingDefaults() {
    if (instancePool.empty()) {
        Engine::Log::Error("Optional Element '{}' had empty pool", IsAttached() ? Name() : std::string());
        // Two entries of equal weight, this object and an empty handle, give an even chance of
        // showing or hiding it.
        instancePool.push_back({IsAttached() ? Object().Handle() : Engine::ObjectHandle(), 1});
        instancePool.push_back({Engine::ObjectHandle(), 1});
    }
    if (countToChoosePool.empty()) {
        Engine::Log::Error("Optional Element '{}' had empty pool", IsAttached() ? Name() : std::string());
        countToChoosePool.push_back({1, 1});
    }
}

void OptionalElement::CheckAppearance(Toolkit::Random& random) {
    // Candidates are hidden first, so a repeated call does not leave earlier choices showing.
    for (auto& entry : instancePool)
        if (Engine::SceneObject* o = entry.element.Get()) o->SetActive(false);
    // Entries are removed from a copy as they are drawn, which prevents repeats within one call
    // and keeps the authored pool. An empty entry still uses up a draw: with a count of 2, drawing
    // it once shows at most one object.
    std::vector<ElementPoolElem> available = instancePool;
    const int32_t count = Toolkit::RandomPoolUtils::DrawElementFromPool(random, countToChoosePool);
    for (int32_t i = 0; i < count; ++i) {
        ElementPoolElem* drawn = Toolkit::RandomPoolUtils::DrawRawElementFromPool(random, available);
        if (!drawn) break;
        // Copied before the erase, because `drawn` points into the vector being changed.
        const Engine::ObjectHandle element = drawn->element;
        available.erase(available.begin() + (drawn - available.data()));
        if (Engine::SceneObject* o = element.Get()) o->SetActive(true);
    }
}

void OptionalElement::CheckChildrenAppearance(Engine::SceneObject& root, Toolkit::Random& random) {
    std::vector<OptionalElement*> elements;
    root.GetComponentsInChildren(elements, true);
    // Objects of the previous run that are released in this very frame are still in the tree until
    // the frame ends; they must not take draws from the new level's generator.
    for (OptionalElement* e : elements)
        if (!e->Object().IsDestroying()) e->CheckAppearance(random);
}

void ScaleWithTileSize::Start() {
    Section* section = GetComponentInParent<Section>(true);
    // Without a section or a ground the authored scale is kept.
    GroundGenerator* ground = section ? section->Ground() : nullptr;
    if (!ground) return;
    const float size = ground->TileSize();
    GetTransform().SetLocalScale({size, size, size});
}

} // namespace Wavecity
