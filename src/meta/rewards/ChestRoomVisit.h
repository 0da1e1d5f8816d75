#pragma once
// One visit of the chest room: a row of closed chests, as many openings as keys held, each opening
// paying one key for the chest's reward; once they run out, a rewarded video may buy more openings,
// once per visit. The chest-room screen shows it; this holds its rules so that they are tested
// without a screen.
#include "meta/rewards/ChestRoomController.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Wavecity {

class ChestRoomVisit {
public:
    struct Chest {
        bool revealed = false;
        // What it gave, once revealed.
        CurrencyReward reward;
    };

    // A visit with every key held as an opening and `numberOfChests` closed chests.
    explicit ChestRoomVisit(ChestRoomController& room);

    int64_t OpeningsLeft() const { return openingsLeft; }
    const std::vector<Chest>& Chests() const { return chests; }
    bool CanOpen(size_t chest) const;
    // Opens a closed chest while openings are left: draws its reward, grants it (with `origin` as the
    // place the currency flies from, or null) and pays one key. Null when the chest cannot be opened.
    const Chest* Open(size_t chest, Engine::SceneObject* origin);
    // Nothing more can be opened: no opening left, or every chest open (more keys than chests: the
    // keys left stay held for the next visit).
    bool Finished() const;
    // The offer of more openings: none left, a chest still closed, not used yet in this visit, and a
    // video to watch.
    bool CanOfferMoreAttempts(bool rewardedVideoAvailable) const;
    // The video was watched: the extra keys are won and become openings.
    void GrantMoreAttempts(Engine::SceneObject* origin);
    bool MoreAttemptsUsed() const { return moreAttemptsUsed; }
    int32_t GainedAttempts() const;
    // Chests opened in this visit.
    int32_t Opened() const { return opened; }

private:
    ChestRoomController& room;
    std::vector<Chest> chests;
    int64_t openingsLeft = 0;
    bool moreAttemptsUsed = false;
    int32_t opened = 0;
};

} // namespace Wavecity
