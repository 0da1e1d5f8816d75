#pragma once
// The hold-to-pay gesture's clock: while the button is held, payments come at a speed that starts at
// paySpeedStart per second and grows by paySpeedAccel per second of holding up to paySpeedMax. Each
// frame says how many payments have come due since the last one. What a frame does not pay (a part
// of an interval) is carried to the next, so the speed holds at any frame rate: a hold at 30 per
// second pays 30 a second at 60 frames per second too, and a frame that covers three intervals pays
// three at once.
#include <cstdint>

namespace Wavecity::CityBuilding {

class Building;
class CityBuildingController;
struct CityBuildingDef;

class PayHold {
public:
    void Start(double now, const CityBuildingDef& def);
    void Stop() { holding = false; }
    bool Holding() const { return holding; }
    float Speed() const { return speed; }
    // The payments due at `now`, a frame of `delta` seconds after the previous call. The caller pays
    // at most that many (fewer when coins or the cost run out), then calls Spend: the intervals that
    // came due are used up either way.
    int Due(double now, float delta, const CityBuildingDef& def);
    void Spend();

private:
    bool holding = false;
    float speed = 0;
    double lastPay = 0;
    int due = 0;
    double dueInterval = 0;
};

// One frame of a hold on `building`: pays what came due, at most the coins held and what is left of
// the building's cost. The coins paid, 0 when nothing was due yet, -1 when the hold must stop (no
// coin left, nothing left to pay, or the payment refused).
int32_t PayHeldFrame(PayHold& hold, CityBuildingController& controller, Building& building, int64_t coinsHeld,
                     double now, float delta, const CityBuildingDef& def);

} // namespace Wavecity::CityBuilding
