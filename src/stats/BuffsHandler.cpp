/*
 * Runs the character's timed buffs and tells listeners when each starts and stops. Setup supplies
 * the pending list, Go replays it to the listeners and starts the clock, and Update counts down
 * and ends what has run out. The list holds one entry per buff definition, matched by address, and
 * StartBuff and EndBuff keep it so.
 */
#include "stats/BuffsHandler.h"

#include "engine/core/Log.h"
#include "stats/BuffDef.h"

#include <algorithm>

namespace Wavecity {

void BuffsHandler::Setup(std::shared_ptr<PendingBuffData> data) {
    // Null data becomes a fresh empty list, so pendingData is set after any Setup.
    pendingData = data ? std::move(data) : std::make_shared<PendingBuffData>();
}

template <typename F>
void BuffsHandler::ForEachListener(F&& call) {
    // By index over a list that a listener may grow (registering another); listeners of destroyed
    // components are skipped.
    for (size_t i = 0; i < listeners.size(); ++i) {
        // Copied because a listener that registers another during its call can reallocate the
        // vector.
        const Listener l = listeners[i];
        if (l.Alive()) call(*l.listener);
    }
}

void BuffsHandler::Go() {
    updateTimes = true;
    if (!pendingData) return;
    // Buffs carried over from the previous run take effect now.
    for (size_t i = 0; i < pendingData->pendingBuffs.size(); ++i) {
        const BuffDef* buff = pendingData->pendingBuffs[i].buff;
        if (buff) StartForListeners(*buff);
    }
}

void BuffsHandler::StartForListeners(const BuffDef& buff) {
    ForEachListener([&](IBuffListener& l) { l.StartBuff(buff); });
}

PendingBuff* BuffsHandler::FindPending(const BuffDef& buff) const {
    if (!pendingData) return nullptr;
    for (PendingBuff& p : pendingData->pendingBuffs)
        if (p.buff == &buff) return &p;
    return nullptr;
}

void BuffsHandler::StartBuff(const BuffDef& buff, Engine::Transform* pickup) {
    if (!pendingData) Setup(nullptr);
    // A running buff is refreshed, not stacked: with 3 of its 10 seconds left it returns to 10,
    // and listeners get no second StartBuff.
    if (PendingBuff* running = FindPending(buff)) {
        Engine::Log::Info("Buff {} restarted", buff.AssetName());
        running->remaingTime = buff.duration;
        OnBuffRestarted.Raise(*running, pickup);
        return;
    }
    pendingData->pendingBuffs.push_back(PendingBuff{&buff, buff.duration});
    StartForListeners(buff);
    Engine::Log::Info("Buff {} started", buff.AssetName());
    OnPendingBuffsUpdated.Raise();
    // Found again: a listener may have changed the list.
    if (PendingBuff* entry = FindPending(buff)) OnBuffStarted.Raise(*entry, pickup);
}

void BuffsHandler::EndBuff(const PendingBuff& pending) {
    if (!pendingData || !pending.buff) return;
    // Taken from the definition, not the entry, since `pending` may refer to the very element
    // erased below.
    const BuffDef& buff = *pending.buff;
    auto& list = pendingData->pendingBuffs;
    auto it = std::find_if(list.begin(), list.end(), [&](const PendingBuff& p) { return p.buff == &buff; });
    if (it == list.end()) return;
    Engine::Log::Info("Buff {} ended", buff.AssetName());
    list.erase(it);
    ForEachListener([&](IBuffListener& l) { l.StopBuff(buff); });
    OnPendingBuffsUpdated.Raise();
}

void BuffsHandler::ClearBuffs() {
    if (!pendingData) return;
    // EndBuff erases from the live list, so the loop walks a copy.
    const std::vector<PendingBuff> copy = pendingData->pendingBuffs;
    for (const PendingBuff& p : copy)
        EndBuff(p);
}

void BuffsHandler::Update() {
    if (!updateTimes || !pendingData) return;
    endedBuffs.clear();
    const float dt = GetTime().DeltaTime();
    // Expired entries are gathered first and ended afterwards, because erasing here would
    // invalidate the loop.
    for (PendingBuff& p : pendingData->pendingBuffs) {
        p.remaingTime -= dt;
        if (p.remaingTime <= 0) endedBuffs.push_back(p);
    }
    for (const PendingBuff& p : endedBuffs)
        EndBuff(p);
}

void BuffsHandler::RegisterListener(IBuffListener* listener) {
    if (!listener) return;
    for (const Listener& l : listeners)
        if (l.listener == listener && l.Alive()) return;
    // A dead entry of the same address (a destroyed component whose memory was reused) goes first.
    std::erase_if(listeners, [](const Listener& l) { return !l.Alive(); });
    Listener entry;
    entry.listener = listener;
    // Only an attached component gets a handle that can reveal its destruction; other listeners
    // are held by bare pointer and must unregister before they die.
    if (auto* component = dynamic_cast<Engine::Component*>(listener); component && component->IsAttached()) {
        entry.component = Engine::ComponentHandle<Engine::Component>(component);
        entry.isComponent = true;
    }
    listeners.push_back(entry);
    // After Go, a late listener is told of the running buffs at once; before it, Go will do so.
    if (updateTimes && pendingData)
        for (size_t i = 0; i < pendingData->pendingBuffs.size(); ++i)
            if (const BuffDef* buff = pendingData->pendingBuffs[i].buff) listener->StartBuff(*buff);
}

void BuffsHandler::UnRegisterListener(IBuffListener* listener) {
    std::erase_if(listeners, [listener](const Listener& l) { return l.listener == listener; });
}

size_t BuffsHandler::ListenerCount() const {
    return size_t(
        std::count_if(listeners.begin(), listeners.end(), [](const Listener& l) { return l.Alive(); }));
}

} // namespace Wavecity
