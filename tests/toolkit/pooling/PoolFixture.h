/*
 * Prepares what the pooling tests share. The constructor registers the component types and writes
 * JSON templates to a TempFolder, from which the AssetDatabase loads them by id. StartManager adds
 * a PoolsManager if a test wants one, Take hands out a copy under `dynamic`, and Frame moves the
 * scene on so that delays run and destroyed objects disappear. UseProbe, part of some templates,
 * counts the resets and releases that each copy receives.
 */
#pragma once
// A live scene with a pools manager, and templates written to a throw-away data folder.
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "toolkit/pooling/PooledObjectListener.h"
#include "toolkit/pooling/PoolingTypes.h"
#include "toolkit/pooling/PoolsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace PoolingTest {

// Per-use state that a pooled object must reset when it is taken again.
class UseProbe : public Engine::Component, public Toolkit::PooledObjectListener {
    WAVECITY_COMPONENT(UseProbe)
public:
    // Only `hits` is cleared on a reset. The two counters below run on through the whole life of
    // the copy, so a test can see how often it was reused.
    int hits = 0;
    int resets = 0;
    int releases = 0;
    void OnReset() override {
        ++resets;
        hits = 0;
    }
    void OnRelease() override { ++releases; }
};

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        // The process id keeps test programs that run at the same time apart, and the counter
        // keeps the fixtures within one program apart.
        root = std::filesystem::temp_directory_path() /
               ("wavecity-pooling-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process that ended early may have left a folder under the same id, and its templates
        // must not mix with the new ones.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code does not throw for file system errors; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(root, ec);
    }
    const std::filesystem::path& Path() const { return root; }
    void Write(std::string_view relative, std::string_view text) const {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is closed at the end of the statement and the file is
        // complete before anything reads it.
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path root;
};

// Member order matters here: the folder must exist before the database gets its path, and
// `dynamic` is created from the scene, so it has to come after it.
class PoolFixture : public ::testing::Test {
protected:
    PoolFixture() : db(folder.Path()) {
        // The types have to be known before a template that names them is loaded.
        Toolkit::RegisterPoolingTypes(db.ComponentTypes());
        db.ComponentTypes().Register<UseProbe>();
        // The templates cover different needs: "shot" is pooled and has a switched-off child with
        // its own probe, "crate" has no PooledObject and so is never pooled, and "box" holds a
        // spawner that brings in a pooled "gem".
        folder.Write("templates/shot.json", R"({"name": "Shot",
            "components": [{"type": "PooledObject"}, {"type": "UseProbe"}],
            "children": [{"name": "Trail", "active": false, "components": [{"type": "UseProbe"}]}]})");
        folder.Write("templates/crate.json", R"({"name": "Crate", "components": [{"type": "UseProbe"}]})");
        folder.Write("templates/gem.json", R"({"name": "Gem", "components": [{"type": "PooledObject"}]})");
        folder.Write("templates/box.json", R"({"name": "Box", "components": [{"type": "PooledObject"}],
            "children": [{"name": "Slot", "components": [{"type": "PrefabSpawner", "prefab": "gem"}]}]})");
    }

    // The manager and the run's container; `preload` is set before the manager wakes.
    void StartManager(std::vector<Toolkit::PreloadRecord> preload = {}) {
        // Switched off until the container and the preload list are set, because the manager reads
        // them when it wakes. The container sits below the manager's object and is destroyed along
        // with it.
        Engine::SceneObject* root = scene.CreateObject("Managers", nullptr, false);
        Engine::SceneObject* container = scene.CreateObject("Pool", root);
        manager = root->AddComponent<Toolkit::PoolsManager>();
        manager->poolsContainer = container->Handle();
        manager->preloadPrefabs = std::move(preload);
        root->SetActive(true);
    }

    const Engine::ObjectTemplate& Template(std::string_view id) { return db.GetTemplate(id); }

    Engine::SceneObject* Take(std::string_view id, bool active = true,
                              Engine::Vector3 position = Engine::Vector3::Zero()) {
        return Toolkit::PoolsManager::InstantiatePrefab(Template(id), dynamic, position,
                                                        Engine::Quaternion::Identity(), active);
    }

    void Frame() { scene.Tick(1.0f / 60.0f); }

    TempFolder folder;
    Engine::AssetDatabase db;
    Engine::Scene scene;
    // Stays null until StartManager is called; a fixture that never calls it tests the case
    // without a manager.
    Toolkit::PoolsManager* manager = nullptr;
    Engine::SceneObject* dynamic = scene.CreateObject("Dynamic");
};

} // namespace PoolingTest
