#include "city/PayHold.h"

#include "city/CityBuildingController.h"
#include "city/CityBuildingDef.h"

#include <algorithm>
#include <cmath>

namespace Wavecity::CityBuilding {

void PayHold::Start(double now, const CityBuildingDef& def) {
    holding = true;
    speed = def.paySpeedStart;
    lastPay = now;
}

int PayHold::Due(double now, float delta, const CityBuildingDef& def) {
    if (!holding) return 0;
    speed = std::clamp(speed + def.paySpeedAccel * delta, def.paySpeedStart, def.paySpeedMax);
    const double interval = 1.0 / speed;
    const double elapsed = now - lastPay;
    // A tiny tolerance: an interval that ends exactly on a frame is paid on that frame.
    if (elapsed + 1e-9 < interval) return 0;
    due = int(std::floor((elapsed + 1e-9) / interval));
    dueInterval = interval;
    return due;
}

void PayHold::Spend() {
    // Every interval that came due is used up, paid or not: what was refused is not paid later.
    lastPay += due * dueInterval;
    due = 0;
}

int32_t PayHeldFrame(PayHold& hold, CityBuildingController& controller, Building& building, int64_t coinsHeld,
                     double now, float delta, const CityBuildingDef& def) {
    const int due = hold.Due(now, delta, def);
    if (due <= 0) return 0;
    hold.Spend();
    const int64_t left = controller.GetUpgradeBuildingRemainingCost(building).count;
    const int32_t qty = int32_t(std::min<int64_t>({due, coinsHeld, left}));
    if (qty <= 0 || !controller.TryPartialPayBuilding(building, qty, false)) return -1;
    return qty;
}

} // namespace Wavecity::CityBuilding
