#pragma once
// Definition asset types by name: the "type" of a file under data/defs/ picks the factory.
#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"

namespace Engine {

class AssetRegistry : public TypeRegistry<Asset> {
public:
    AssetRegistry() : TypeRegistry("asset") {}
};

} // namespace Engine
