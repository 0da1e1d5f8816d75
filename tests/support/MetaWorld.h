#pragma once
// The meta game as the game builds it, over a small data folder of its own: the definitions are read
// by an asset database from JSON files the test writes, and the saved data controller and the
// inventory service live on scene objects, saving into a save folder of their own.
#include "engine/assets/AssetDatabase.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "support/GameWorld.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <string_view>

namespace MetaTest {

class MetaWorld {
public:
    MetaWorld() { Engine::DataFolder::SetOverride(saves.Path()); }
    ~MetaWorld() { Engine::DataFolder::SetOverride({}); }

    // A definition file under defs/ ("weapons/lance" -> defs/weapons/lance.json).
    void Def(std::string_view id, std::string_view json) {
        data.Write("defs/" + std::string(id) + ".json", json);
    }

    // Reads the definitions written so far and starts the application's meta objects.
    void Start() {
        db = std::make_unique<Engine::AssetDatabase>(data.Path());
        GameTest::RegisterGameTypes(*db);
        Restart();
    }
    // The next start of the application on the same save folder.
    void Restart() {
        scene = std::make_unique<Engine::Scene>();
        saved = scene->CreateObject("SavedData")->AddComponent<Wavecity::SavedDataController>();
        inventory = scene->CreateObject("Inventory")->AddComponent<Wavecity::AppInventoryController>();
        inventory->savedDataController = Engine::HandleOf(saved);
    }

    template <typename T>
    const T& Get(const std::string& id) {
        return db->Get<T>(id);
    }
    Wavecity::SavedData& Data() { return saved->GetSavedData(); }
    int64_t Coins() const { return inventory->GetCurrencies(); }
    void SetCoins(int64_t coins) { inventory->SetCount(Wavecity::SavedDataTUType::CURRENCY, coins); }

    TestSupport::TempDir data, saves;
    std::unique_ptr<Engine::AssetDatabase> db;
    std::unique_ptr<Engine::Scene> scene;
    Wavecity::SavedDataController* saved = nullptr;
    Wavecity::AppInventoryController* inventory = nullptr;
};

} // namespace MetaTest
