#pragma once
// A definition holding a reference to a type that its VisitFields (ForwardHolderDef.cpp) only sees
// declared, as a definition of a lower layer may refer to one of a layer above.
#include "engine/assets/Asset.h"

namespace AssetsTest {

struct LateDef;

struct ForwardHolderDef : Engine::Asset {
    WAVECITY_ASSET(ForwardHolderDef)
    Engine::AssetRef<LateDef> late;
    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace AssetsTest
