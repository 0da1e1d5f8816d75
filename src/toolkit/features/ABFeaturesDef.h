#pragma once
// Authored feature switches: each feature's default and its per-cohort values (data/features/), and
// the cohorts the toolkit's own provider draws from. Loaded with the engine's field reader.
#include "engine/assets/Asset.h"
#include "engine/scene/Fields.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Toolkit {

struct ABCohortDef {
    std::string cohort;
    bool onModifier = true;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("cohort", cohort);
        v.Field("onModifier", onModifier);
    }
};

struct ABFeature {
    std::string id;
    bool defaultOn = false;
    // Applied in order; when several entries name the player's cohort, the last one wins.
    std::vector<ABCohortDef> modifierCohort;

    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("id", id);
        v.Field("defaultOn", defaultOn);
        v.Field("modifierCohort", modifierCohort);
    }
};

struct ABFeaturesDef : Engine::Asset {
    WAVECITY_ASSET(ABFeaturesDef)

    std::vector<ABFeature> features;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("features", features); }

    // The first feature declared with `id`, or null.
    const ABFeature* Find(std::string_view id) const;

    // Reads a definition file; throws Engine::AssetError naming the file and field on bad data.
    static ABFeaturesDef LoadFile(const std::filesystem::path& path, const std::string& displayName);
};

struct ABCohortsDef : Engine::Asset {
    WAVECITY_ASSET(ABCohortsDef)

    // Share of players given to each cohort ("Control" included), as a fraction of 1.
    float cohortPercentageChance = 0;
    std::vector<std::string> cohorts;

    void VisitFields(Engine::FieldVisitor& v) override {
        v.Field("cohortPercentageChance", cohortPercentageChance, Engine::FieldRule::Range(0, 100));
        v.Field("cohorts", cohorts);
    }

    static ABCohortsDef LoadFile(const std::filesystem::path& path, const std::string& displayName);
};

} // namespace Toolkit
