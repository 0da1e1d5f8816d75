#pragma once
// Fills its object with a copy of one fixed template.
#include "engine/scene/Fields.h"
#include "toolkit/pooling/GenericPrefabSpawner.h"

namespace Toolkit {

class PrefabSpawner : public GenericPrefabSpawner {
    WAVECITY_COMPONENT(PrefabSpawner)
public:
    Engine::TemplateRef prefab;

    const Engine::ObjectTemplate* GetPrefab() override { return prefab.Get(); }
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("prefab", prefab); }
};

} // namespace Toolkit
