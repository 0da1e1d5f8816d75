/*
 * Builds a small publisher scene for each test and reads back what it logged. The constructor
 * redirects the data folder and loads the feature defaults; a test then calls Start, which creates
 * the feature switches, the kit and the services in that order, and advances time with Frame. The
 * read helpers parse the analytics file afresh on each call, so they show what has been written up
 * to that moment. The component pointers stay null until Start has run.
 */
#pragma once
// A game scene's publisher side, headless: the feature switches from the game's own defaults, the
// local kit, the services facade and its cohort provider, with a throw-away save folder that
// receives the analytics file.
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "publisher/LocalPublisherKit.h"
#include "publisher/MetaServices.h"
#include "publisher/PublisherCohortProvider.h"
#include "support/TestData.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/features/IABCohortProvider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace PublisherTest {

class PublisherFixture : public ::testing::Test {
protected:
    using LocalKitSettingsEdit = void (*)(Wavecity::LocalKitSettings&);

    PublisherFixture() {
        static int counter = 0;
        // The process id separates test programs running in parallel, and the counter separates
        // fixtures within one program: the third fixture of process 4242 gets
        // wavecity-publisher-4242-3. A leftover folder with the same name is emptied first, so old
        // analytics lines cannot be counted.
        saveDir = std::filesystem::temp_directory_path() /
                  ("wavecity-publisher-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(saveDir);
        std::filesystem::create_directories(saveDir);
        Engine::DataFolder::SetOverride(saveDir);
        features = Toolkit::ABFeaturesDef::LoadFile(TestSupport::DataDir() / "features" / "defaults.json",
                                                    "features/defaults.json");
    }
    ~PublisherFixture() override {
        Engine::DataFolder::SetOverride({});
        // The error_code form does not throw on a file system error; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }

    // Builds the scene; `cohort` is the player's cohort for the feature switches.
    void Start(const std::string& cohort = "", LocalKitSettingsEdit edit = nullptr) {
        // Each object is created inactive, filled in and only then activated, so its components
        // find their references and settings in place when they wake.
        Engine::SceneObject* flags = scene.CreateObject("Features", nullptr, false);
        auto* provider = flags->AddComponent<Toolkit::FixedCohortProvider>(cohort);
        controller = flags->AddComponent<Toolkit::ABFeaturesController>();
        controller->def = Engine::AssetRef<Toolkit::ABFeaturesDef>(&features);
        controller->cohortProvider = Engine::HandleOf<Toolkit::IABCohortProvider>(provider);
        flags->SetActive(true);

        Engine::SceneObject* sdk = scene.CreateObject("PublisherKit", nullptr, false);
        kit = sdk->AddComponent<Wavecity::LocalPublisherKit>();
        // The edit is a plain function pointer, so a test can pass a lambda only if it captures
        // nothing.
        if (edit) edit(kit->settings);
        sdk->SetActive(true);

        Engine::SceneObject* services = scene.CreateObject("MetaServices", nullptr, false);
        cohorts = services->AddComponent<Wavecity::PublisherCohortProvider>();
        meta = services->AddComponent<Wavecity::MetaServices>();
        services->SetActive(true);
    }
    void Frame() { scene.Tick(1.0f / 60.0f); }
    uint64_t FrameCount() const { return scene.GetTime().FrameCount(); }

    // Every line of the analytics file, parsed.
    std::vector<nlohmann::json> AnalyticsLines() const {
        // A file that does not exist yet gives an empty list, while a line that is not valid JSON,
        // even a blank one, throws.
        std::vector<nlohmann::json> lines;
        std::ifstream in(saveDir / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line))
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // The lines of one event.
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        // A line without an "event" key reads as an empty name and so matches no named event.
        for (auto& l : AnalyticsLines())
            if (l.value("event", "") == name) out.push_back(l);
        return out;
    }
    std::vector<std::string> DesignNames() const {
        std::vector<std::string> out;
        for (auto& l : Events("design"))
            out.push_back(l["name"]);
        return out;
    }

    std::filesystem::path saveDir;
    // The controller refers to this member by address, so it is declared before the scene and
    // outlives it.
    Toolkit::ABFeaturesDef features;
    Engine::Scene scene;
    Toolkit::ABFeaturesController* controller = nullptr;
    Wavecity::LocalPublisherKit* kit = nullptr;
    Wavecity::PublisherCohortProvider* cohorts = nullptr;
    Wavecity::MetaServices* meta = nullptr;
};

} // namespace PublisherTest
