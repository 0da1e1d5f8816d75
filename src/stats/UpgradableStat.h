#pragma once
// A reader of one named stat of the nearest StatsProvider on its object or above. It caches the value,
// follows every setup of the provider and every recomputation of the bound handler, and raises
// onValueUpdated only when the cached value really changes.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <memory>
#include <optional>
#include <string>

namespace Wavecity {

class StatsHandler;
class StatsProvider;

class UpgradableStat : public Engine::Component {
    WAVECITY_COMPONENT(UpgradableStat)
public:
    // The stat name read from the bound handler.
    std::string type;
    Engine::Event<> onValueUpdated;

    // The cached value; refreshed first while empty. Empty while no handler has ever been found.
    std::optional<float> GetValue();
    const std::optional<float>& CachedValue() const { return cachedValue; }
    // The handler read, or null.
    StatsHandler* BoundHandler() const { return statsHandler.get(); }
    // The provider whose setups this reader follows, or null.
    StatsProvider* FollowedProvider() const;

    // Reads the bound handler (binding first when none is bound) and raises onValueUpdated when the
    // value differs from the cache.
    void RefreshCache();

    // Authored as "stat": the key "type" of a template component names its component type.
    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("stat", type, Engine::FieldRule::Names("stat"));
    }

protected:
    void Awake() override;

private:
    // Finds the provider and binds to its stats. Idempotent: the provider's setups are followed
    // once however often this runs.
    void FindHandler();
    void BindTo(StatsProvider& provider);
    void OnProviderSetup();

    std::optional<float> cachedValue;
    std::shared_ptr<StatsHandler> statsHandler;
    Engine::ComponentHandle<StatsProvider> provider;
    Engine::Subscription providerSubscription;
    Engine::Subscription handlerSubscription;
};

} // namespace Wavecity
