#pragma once
// The buffs of a run: those that may drop, and those running with their remaining time. The meta
// game hands this record to the run and takes it back at its end, so buffs still running carry over
// into the next run.
#include <vector>

namespace Wavecity {

class BuffDef;

struct PendingBuff {
    const BuffDef* buff = nullptr;
    // Seconds left.
    float remaingTime = 0;
};

struct PendingBuffData {
    // The buffs that may drop in this run, in their loot-pool order.
    std::vector<const BuffDef*> availableBuffs;
    // The running buffs, in the order they started.
    std::vector<PendingBuff> pendingBuffs;
};

} // namespace Wavecity
