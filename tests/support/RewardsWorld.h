#pragma once
// The between-runs objects the rewards use, put together as the game's Meta template does: the saved
// data (in a throw-away save folder), the inventory service, the chest room and the idle controller
// on one object, the chest room feature switched on or off by the test.
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "meta/idle/IdleController.h"
#include "meta/rewards/ChestRoomController.h"
#include "support/TempDir.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"

#include <string>

namespace RewardsTest {

struct RewardsWorld {
    explicit RewardsWorld(bool chestRoomOn = true) {
        Engine::DataFolder::SetOverride(dir.Path());
        features.features = {{std::string(Toolkit::ABFeatures::CHEST_ROOM), chestRoomOn, {}}};
        Engine::SceneObject* managers = scene.CreateObject("Managers", nullptr, false);
        managers->AddComponent<Toolkit::ABFeaturesController>()->def =
            Engine::AssetRef<Toolkit::ABFeaturesDef>(&features);
        managers->SetActive(true);
        Engine::SceneObject* meta = scene.CreateObject("Meta", nullptr, false);
        saved = meta->AddComponent<Wavecity::SavedDataController>();
        inventory = meta->AddComponent<Wavecity::AppInventoryController>();
        chests = meta->AddComponent<Wavecity::ChestRoomController>();
        idle = meta->AddComponent<Wavecity::IdleController>();
        inventory->savedDataController = Engine::HandleOf(saved);
        chests->Init(inventory, &chestDef);
        chests->random = std::make_unique<Toolkit::Random>(7);
        idle->def = Engine::AssetRef<Wavecity::IdleDef>(&idleDef);
        idle->savedDataController = Engine::HandleOf(saved);
        idle->appInventoryController = Engine::HandleOf(inventory);
        meta->SetActive(true);
    }
    ~RewardsWorld() { Engine::DataFolder::SetOverride({}); }

    int64_t Keys() const { return inventory->GetCount(Wavecity::SavedDataTUType::CHEST_ROOM_KEY); }

    TestSupport::TempDir dir;
    Toolkit::ABFeaturesDef features;
    Wavecity::ChestRoomDef chestDef;
    Wavecity::IdleDef idleDef;
    Engine::Scene scene;
    Wavecity::SavedDataController* saved = nullptr;
    Wavecity::AppInventoryController* inventory = nullptr;
    Wavecity::ChestRoomController* chests = nullptr;
    Wavecity::IdleController* idle = nullptr;
};

} // namespace RewardsTest
