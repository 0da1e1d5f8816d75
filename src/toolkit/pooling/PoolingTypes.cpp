/*
 * Registers the pooling components that can be created by themselves; GenericPrefabSpawner is
 * absent because its pure virtual GetPrefab makes it abstract.
 */
#include "toolkit/pooling/PoolingTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "toolkit/pooling/DelayedDestroy.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/pooling/PrefabPoolSpawner.h"
#include "toolkit/pooling/PrefabSpawner.h"

namespace Toolkit {

void RegisterPoolingTypes(Engine::ComponentRegistry& components) {
    components.Register<PooledObject>();
    components.Register<PoolsManager>();
    components.Register<DelayedDestroy>();
    components.Register<PrefabSpawner>();
    components.Register<PrefabPoolSpawner>();
}

} // namespace Toolkit
