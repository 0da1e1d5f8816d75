#pragma once
// Idle income: while the game is left (in the background or closed) the player earns coins at an
// hourly rate, counted from the time stamp in the save (`lastIdleGetTime`, UTC ticks) and capped.
// When the player comes back after long enough, the idle pop-up offers the amount, frozen when it
// shows, which a rewarded video may multiply once; collecting grants it and moves the time stamp to
// the moment it was frozen. A clock moved back gives no idle time.
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "meta/idle/IdleDef.h"

#include <cstdint>
#include <functional>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class AppInventoryController;
class SavedDataController;

class IdleController : public Engine::Component {
    WAVECITY_COMPONENT(IdleController)
public:
    Engine::AssetRef<IdleDef> def;
    Engine::ComponentHandle<SavedDataController> savedDataController;
    Engine::ComponentHandle<AppInventoryController> appInventoryController;
    // Where granted coins fly from: the character when there is one (may be empty).
    std::function<Engine::SceneObject*()> playerObject;

    int32_t idleSpeed = 1;
    float rewardsPerHour = 0;
    bool shouldGiveRewards = false;
    bool justStarted = true;
    int64_t pendingIdleRewards = 0;
    int64_t pendingIdleTime = 0; // UTC ticks
    bool hasPending = false;
    bool rvApplied = false;

    // What this session collected (not stored).
    int64_t sessionCollected = 0;
    int32_t sessionCollections = 0;

    // What the meta items add to the hourly rate (none: nothing).
    std::function<float()> itemsRewardsPerHour;
    // The definition's base rate plus what the meta items add.
    float RewardsPerHourNow() const;

    void InitIdle(float rate);
    void UpdateRewards(float rate) { rewardsPerHour = rate; }
    // Idle time in ticks, times the idle speed, capped; 0 without a time stamp or when it lies ahead.
    int64_t GetIdleDurations() const;
    bool IsMinIdleDurationDone() const;
    int64_t GetCurrentIdleRewards() const;
    bool HasRewards() const { return GetCurrentIdleRewards() > 0; }
    bool ShouldGiveIdleRewards() const;
    // Freezes the amount offered now and returns it.
    int64_t GetPendingIdleRewards();
    bool CanMultiplyIdle() const;
    // A rewarded video; when watched the pending amount is multiplied; `callback(watched)` follows.
    void MultiplyIdleRewards(std::function<void(bool)> callback);
    void ApplyRVRewards();
    void ApplyPendingIdleRewards();
    void ResetShouldGiveIdleRewards() { shouldGiveRewards = false; }
    void SetIdleSpeed(int32_t speed) { idleSpeed = speed; }
    // Leaving the game (true) stores the time stamp; coming back (false) may make the offer due.
    void OnApplicationPause(bool paused);

    const IdleConf& Conf() const;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    int64_t& LastIdleGetTime() const;
    void Save() const;
};

} // namespace Wavecity
