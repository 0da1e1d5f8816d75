#include "stats/UpgradableStat.h"

#include "stats/StatsHandler.h"
#include "stats/StatsProvider.h"

namespace Wavecity {

void UpgradableStat::Awake() {
    RefreshCache();
}

StatsProvider* UpgradableStat::FollowedProvider() const {
    return provider.Get();
}

std::optional<float> UpgradableStat::GetValue() {
    if (!cachedValue) RefreshCache();
    return cachedValue;
}

void UpgradableStat::RefreshCache() {
    if (!statsHandler) FindHandler();
    if (!statsHandler) return;
    const float value = statsHandler->GetValue(type);
    if (cachedValue && *cachedValue == value) return;
    cachedValue = value;
    onValueUpdated.Raise();
}

void UpgradableStat::FindHandler() {
    if (statsHandler || !IsAttached()) return;
    StatsProvider* found = GetComponentInParent<StatsProvider>(true);
    if (!found) return;
    // Follow a provider's setups once: looking again while it has no stats yet must not stack
    // another subscription.
    if (provider.Get() != found || !providerSubscription.IsActive()) {
        provider = Engine::ComponentHandle<StatsProvider>(found);
        providerSubscription = found->onSetup.Subscribe([this] { OnProviderSetup(); });
    }
    if (found->Stats) BindTo(*found);
}

void UpgradableStat::BindTo(StatsProvider& source) {
    if (statsHandler) return;
    statsHandler = source.Stats;
    handlerSubscription = statsHandler->onUpdate.Subscribe([this] { RefreshCache(); });
    RefreshCache();
}

void UpgradableStat::OnProviderSetup() {
    // A rebind: the old handler's updates no longer concern this reader.
    handlerSubscription.Unsubscribe();
    statsHandler.reset();
    if (StatsProvider* p = provider.Get(); p && p->Stats) BindTo(*p);
}

} // namespace Wavecity
