/*
 * Declares definition types that together cover the field kinds asset files can hold, from plain
 * numbers to lists of nested records and references between definitions. Each type lists its
 * fields in VisitFields under the key used in data, and some add a Validate that reports bad
 * values by field name. RegisterTestDefs makes the definitions known to a registry and has to run
 * before files of these types are loaded.
 */
#pragma once
// Definition types shaped like the game's run definitions: nested records, lists, enums, references.
#include "ForwardHolderDef.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace AssetsTest {

using namespace Engine;

// The values have gaps, so a name's position cannot stand in for its value: PK_XP is second in the
// list but has the value 3.
enum class PickupKind { PK_COIN = 0, PK_XP = 3, PK_KEY = 6 };
// Data writes these names, so a new enumerator has to be added here as well.
WAVECITY_ENUM_NAMES(PickupKind, PK_COIN, PK_XP, PK_KEY)

enum class RawLevel : int32_t { Low = 1, High = 2 }; // no names: authored as integers only

struct WaveRecord {
    int32_t count = 1;
    float delay = 0.5f;
    void VisitFields(FieldVisitor& v) {
        v.Field("count", count);
        v.Field("delay", delay);
    }
    // A count of 0 is refused while 1, the default, passes, so an empty {} in a list of waves is
    // valid.
    void Validate(FieldValidation& v) const {
        if (count < 1) v.Fail("count", "must be at least 1");
    }
};

struct StageRecord {
    int32_t aiKillCount = 10;
    std::vector<WaveRecord> waves;
    void VisitFields(FieldVisitor& v) {
        v.Field("aiKillCount", aiKillCount);
        v.Field("waves", waves);
    }
};

// The top of three nested lists: a level holds stages and a stage holds waves, so a fault in a
// wave lies several records deep.
struct LevelRecord {
    int32_t levelCount = 1;
    int32_t bossHp = 100;
    std::vector<StageRecord> stages;
    void VisitFields(FieldVisitor& v) {
        v.Field("levelCount", levelCount);
        v.Field("bossHp", bossHp);
        v.Field("stages", stages);
    }
};

// One field of every plain kind, each with a default that differs from the type's zero.
struct KindsRecord {
    bool flag = true;
    int32_t small = -7;
    // Too large for 32 bits, so a narrowing step on the way would change it.
    int64_t big = 5'000'000'000;
    float ratio = 0.25f;
    double precise = 1.5;
    std::string label = "default";
    Vector2 size{1, 2};
    Vector3 offset{1, 2, 3};
    Quaternion turn = Quaternion::Euler(0, 45, 0);
    Color tint{1, 0, 0, 1};
    PickupKind kind = PickupKind::PK_XP;
    RawLevel raw = RawLevel::Low;
    std::vector<int32_t> counts{1, 2};
    // std::vector<bool> packs its elements and hands out proxies instead of bool&, so it cannot be
    // visited like the other lists.
    std::vector<bool> switches{true};
    std::vector<std::string> names{"a"};
    std::vector<Vector3> points;
    std::vector<PickupKind> kinds;
    WaveRecord wave;
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    Gradient fade;

    // A field missing from this list is neither read nor written, so a new member needs its line
    // here.
    void VisitFields(FieldVisitor& v) {
        v.Field("flag", flag);
        v.Field("small", small);
        v.Field("big", big);
        v.Field("ratio", ratio);
        v.Field("precise", precise);
        v.Field("label", label);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("turn", turn);
        v.Field("tint", tint);
        v.Field("kind", kind);
        v.Field("raw", raw);
        v.Field("counts", counts);
        v.Field("switches", switches);
        v.Field("names", names);
        v.Field("points", points);
        v.Field("kinds", kinds);
        v.Field("wave", wave);
        v.Field("curve", curve);
        v.Field("fade", fade);
    }
};

struct SampleDef : Asset {
    WAVECITY_ASSET(SampleDef)
    KindsRecord kinds;
    // 64 bits wide, and tested with a value that a double cannot represent.
    int64_t amount = 0;
    void VisitFields(FieldVisitor& v) override {
        v.Field("kinds", kinds);
        v.Field("amount", amount);
    }
};

struct ProgressionDef : Asset {
    WAVECITY_ASSET(ProgressionDef)
    std::vector<LevelRecord> levels;
    AssetRef<SampleDef> sample;
    // References inside a list, next to the single one above.
    std::vector<AssetRef<SampleDef>> extras;
    AssetRef<ProgressionDef> next; // may point back: cycles are allowed
    void VisitFields(FieldVisitor& v) override {
        v.Field("levels", levels);
        v.Field("sample", sample);
        v.Field("extras", extras);
        v.Field("next", next);
    }
    // Since levels starts out empty, a file that leaves the key out fails here.
    void Validate(FieldValidation& v) const override {
        if (levels.empty()) v.Fail("levels", "must hold at least one level");
    }
};

// Referred to through AssetRef<SampleDef>.
struct SpecialSampleDef : SampleDef {
    // Names its base as well, so that a reference to SampleDef can accept it. It adds no fields
    // and inherits the visiting of kinds and amount.
    WAVECITY_ASSET_DERIVED(SpecialSampleDef, SampleDef)
};

// The full definition of the type that ForwardHolderDef.h only declares.
struct LateDef : Asset {
    WAVECITY_ASSET(LateDef)
    int32_t value = 0;
    void VisitFields(FieldVisitor& v) override { v.Field("value", value); }
};

// LateDef is registered along with ForwardHolderDef, whose reference needs it.
inline void RegisterTestDefs(AssetRegistry& registry) {
    registry.Register<SampleDef>();
    registry.Register<ProgressionDef>();
    registry.Register<SpecialSampleDef>();
    registry.Register<ForwardHolderDef>();
    registry.Register<LateDef>();
}

} // namespace AssetsTest
