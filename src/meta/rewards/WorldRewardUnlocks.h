#pragma once
// Hands the world rewards their owners: a skin reward unlocks the skin through the player-skin
// controller, a core-item reward through the meta items. Both are asked for when a reward is
// granted, so a reset of the player's controllers is followed.
namespace Wavecity {

class AppController;
class WorldRewardsController;

void ConnectWorldRewards(WorldRewardsController& rewards, AppController& app);

} // namespace Wavecity
