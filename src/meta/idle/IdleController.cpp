/*
 * Turns the time since the saved stamp into an amount of coins and carries that amount through one
 * offer. The time is capped, turned into hours and multiplied by the rate; shouldGiveRewards marks
 * an offer as due, raised by the first InitIdle or on return from a pause. GetPendingIdleRewards
 * freezes the amount, ApplyRVRewards may raise it, and ApplyPendingIdleRewards grants it and
 * clears hasPending, so the last two do nothing unless a freeze came first.
 */
#include "meta/idle/IdleController.h"

#include "engine/platform/Clock.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "publisher/MetaServices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Wavecity {

namespace {
constexpr std::string_view kDoublePlacement = "DoubleIdle";

int64_t Now() {
    return Engine::Platform::Clock().UtcNowTicks();
}

// The authored defaults when no definition is set.
const IdleConf kDefaultConf{};
} // namespace

void IdleController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("def", def);
    v.Field("savedDataController", savedDataController);
    v.Field("appInventoryController", appInventoryController);
}

const IdleConf& IdleController::Conf() const {
    const IdleDef* d = def.Get();
    return d ? d->idleConf : kDefaultConf;
}

// Gives a reference into the saved data: assigning to it changes the save in memory, and Save has
// to follow to store it. A negative value means there is no stamp yet.
int64_t& IdleController::LastIdleGetTime() const {
    SavedDataController* saved = savedDataController.Get();
    if (!saved) throw std::logic_error("IdleController: no saved data controller is set");
    return saved->GetSavedData().lastIdleGetTime;
}

void IdleController::Save() const {
    if (SavedDataController* saved = savedDataController.Get()) saved->SaveData();
}

float IdleController::RewardsPerHourNow() const {
    const IdleDef* d = def.Get();
    return (d ? d->baseRewardsPerHour : 0.0f) + (itemsRewardsPerHour ? itemsRewardsPerHour() : 0.0f);
}

void IdleController::InitIdle(float rate) {
    rewardsPerHour = rate;
    // Tested before the stamp is set below and on the first call only, so a later InitIdle changes
    // the rate without raising an offer.
    if (justStarted && IsMinIdleDurationDone()) shouldGiveRewards = true;
    justStarted = false;
    if (LastIdleGetTime() < 0) { // a new player: idle time counts from now
        LastIdleGetTime() = Now();
        Save();
    }
}

int64_t IdleController::GetIdleDurations() const {
    const int64_t last = LastIdleGetTime();
    if (last < 0 || last > Engine::MaxTicks) return 0;
    const int64_t now = Now();
    if (last > now || idleSpeed <= 0) return 0; // the clock was moved back
    // With speed 2 and the default cap of 28800 s, 10000 s away count as 20000 s, and anything
    // above 14400 s gives the cap.
    const int64_t cap = Engine::SecondsToTicks(Conf().maxIdleDurationSeconds);
    const int64_t away = now - last;
    // away × speed, held at the cap without overflowing on the way.
    if (away > cap / idleSpeed) return cap;
    return std::min(away * idleSpeed, cap);
}

bool IdleController::IsMinIdleDurationDone() const {
    return GetIdleDurations() >= Engine::SecondsToTicks(Conf().minIdleDurationSeconds);
}

int64_t IdleController::GetCurrentIdleRewards() const {
    // In single precision, as the rate is: the hours narrowed to float first.
    const float hours = float(Engine::TicksToSeconds(GetIdleDurations()) / 3600.0);
    // At a rate of 100, 1800 s away are 0.5 h and give 50 coins; the cast at the end drops
    // fractions. The negated test below also turns NaN into 0.
    const float amount = rewardsPerHour * hours;
    if (!(amount > 0)) return 0;
    // As a float the 64-bit maximum rounds up to 2^63, so >= catches each amount the cast could
    // not hold.
    if (amount >= float(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
    return int64_t(amount);
}

bool IdleController::ShouldGiveIdleRewards() const {
    return shouldGiveRewards && IsMinIdleDurationDone() && GetCurrentIdleRewards() > 0;
}

// A second call before collecting freezes a new amount and drops a multiplication already made.
// The saved stamp is left alone here.
int64_t IdleController::GetPendingIdleRewards() {
    pendingIdleTime = Now();
    pendingIdleRewards = GetCurrentIdleRewards();
    hasPending = true;
    rvApplied = false;
    shouldGiveRewards = false;
    return pendingIdleRewards;
}

bool IdleController::CanMultiplyIdle() const {
    MetaServices* services = MetaServices::Instance();
    return services && services->IsRewardedVideoAvailable();
}

void IdleController::MultiplyIdleRewards(std::function<void(bool)> callback) {
    MetaServices* services = MetaServices::Instance();
    if (!services) {
        if (callback) callback(false);
        return;
    }
    // The video may end after this component is gone, so the lambda holds a handle and looks it up
    // again. The amount is multiplied before the callback, which can therefore read the new value.
    const Engine::ComponentHandle<IdleController> self = Engine::HandleOf(this);
    services->ShowRewardedVideo(
        [self, callback](bool watched) {
            if (IdleController* idle = self.Get(); idle && watched) idle->ApplyRVRewards();
            if (callback) callback(watched);
        },
        kDoublePlacement);
}

void IdleController::ApplyRVRewards() {
    if (!hasPending || rvApplied) return; // once per pending amount, whatever videos complete
    // The division below relies on the factor being at least 1, as the definition's field rule
    // asks. At the default of 2, 50 pending coins become 100.
    const int64_t factor = Conf().rewardedVideoMultiplier;
    pendingIdleRewards = pendingIdleRewards > std::numeric_limits<int64_t>::max() / factor
                             ? std::numeric_limits<int64_t>::max()
                             : pendingIdleRewards * factor;
    rvApplied = true;
}

void IdleController::ApplyPendingIdleRewards() {
    if (!hasPending) return;
    // The time spent looking at the pop-up counts towards the next idle income.
    LastIdleGetTime() = pendingIdleTime;
    // The inventory takes a 32-bit count: a larger amount is held at its top rather than wrapped.
    const int32_t amount =
        int32_t(std::min<int64_t>(pendingIdleRewards, std::numeric_limits<int32_t>::max()));
    if (AppInventoryController* inventory = appInventoryController.Get())
        inventory->OnWinCurrency(amount, playerObject ? playerObject() : nullptr);
    else
        Save();
    sessionCollected += amount;
    ++sessionCollections;
    hasPending = false;
    rvApplied = false;
}

void IdleController::OnApplicationPause(bool paused) {
    if (paused) {
        LastIdleGetTime() = Now();
        Save();
        return;
    }
    // An offer already frozen is not raised a second time by a short trip out of the game.
    if (!hasPending && IsMinIdleDurationDone() && GetCurrentIdleRewards() > 0) shouldGiveRewards = true;
}

} // namespace Wavecity
