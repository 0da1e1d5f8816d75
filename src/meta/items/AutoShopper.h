#pragma once
// How a simple player spends between runs, for the bot of a headless campaign: it buys the cheapest
// pet, special attack or skin it can afford and goes with it, takes a free upgrade when one is on
// offer, upgrades the cheapest meta item while that leaves enough towards the next purchase, and now
// and then goes with another of the things it owns, so that each gets played.
#include <cstdint>
#include <string>
#include <vector>

namespace Wavecity {

class AppInventoryController;
class MetaControllers;

class AutoShopper {
public:
    // Every `changeEvery` visits of the menu the bot goes with another owned definition of one kind.
    explicit AutoShopper(int32_t changeEvery = 3) : changeEvery(changeEvery) {}

    // One visit of the menu; returns what was done, one line each ("bought pets/beetle", ...).
    std::vector<std::string> Spend(MetaControllers& meta, AppInventoryController& bank);

private:
    bool BuyCheapest(MetaControllers& meta, std::vector<std::string>& done);
    void Upgrade(MetaControllers& meta, AppInventoryController& bank, std::vector<std::string>& done);
    void ChangeChoice(MetaControllers& meta, std::vector<std::string>& done);

    int32_t changeEvery;
    int32_t visits = 0;
    size_t nextKind = 0;
};

} // namespace Wavecity
