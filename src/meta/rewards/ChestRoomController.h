#pragma once
// The chest room's rules: kills drop keys (a few per run at most), keys are banked in the inventory,
// the room opens once enough are held, and each chest opened costs a key and gives a random amount
// of coins or city coins. The run reaches it through IChestRoomHook; ChestRoomVisit runs a visit.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "meta/rewards/ChestRoomDef.h"
#include "run/IChestRoomHook.h"
#include "toolkit/random/Random.h"

#include <cstdint>
#include <memory>

namespace Wavecity {

class AppInventoryController;

class ChestRoomController : public Engine::Component, public IChestRoomHook {
    WAVECITY_COMPONENT(ChestRoomController)
public:
    struct Reward {
        CurrencyReward currencyReward;
        bool hasBestReward = false;
    };

    Engine::AssetRef<ChestRoomDef> Def;
    Engine::ComponentHandle<AppInventoryController> appInventoryController;
    // Key drops and chest contents: an unseeded generator made at its first draw, unless one was
    // given before (a repeatable session gives a seeded one, so that making it takes nothing from
    // the sequence the other unseeded generators are drawn from).
    std::unique_ptr<Toolkit::Random> random;
    // Keys that kills dropped in the current run.
    int32_t currentGameKeyCount = 0;
    // Keys won: their count and where they came from (or null).
    Engine::Event<int32_t, Engine::SceneObject*> onWinChestKey;

    static bool IsFeatureActive();
    void Init(AppInventoryController* inventory, const ChestRoomDef* def);

    void NewGame() override;
    bool ShouldSpawnKeyOnKill() override;
    void OnWinChestKey(int64_t count, Engine::SceneObject* origin) override;
    Engine::TemplateRef KeyPrefab() const override;

    int64_t GetChestKeysCount() const;
    bool HaveMaxNbrKey() const;
    bool ShouldDisplayChestRoom() const;
    void WinChestKey(int64_t count);
    // True, with nothing taken, for a cost of 0 or less; otherwise false when the keys are missing.
    bool PayChestRoomKey(int64_t cost);
    Reward GetReward();

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    const ChestRoomDef& DefOrThrow() const;
    Toolkit::Random& Rng();
};

} // namespace Wavecity
