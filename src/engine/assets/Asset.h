#pragma once
// Definition assets: authored, read-only records (levels, stages, enemies, weapons, ...) loaded from
// data/defs/ by the asset database, one shared instance per id. A definition type derives from Asset,
// names itself with WAVECITY_ASSET and lists its fields in VisitFields:
//
//     struct StageDef : Engine::Asset {
//         WAVECITY_ASSET(StageDef)
//         int32_t aiKillCount = 0;
//         void VisitFields(Engine::FieldVisitor& v) override { v.Field("aiKillCount", aiKillCount); }
//     };
#include "engine/scene/Fields.h"

#include <string>
#include <string_view>

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;
    virtual std::string_view TypeName() const = 0;
    // Whether an AssetRef of the type named `typeName` may point at this asset: its own type and
    // Asset. A type that others refer to through a base names itself with WAVECITY_ASSET_DERIVED.
    virtual bool IsA(std::string_view typeName) const {
        return typeName == TypeName() || typeName == "Asset";
    }
    virtual void VisitFields(FieldVisitor&) {}
    // Called once every field is read; report broken preconditions through `v.Fail(field, message)`.
    virtual void Validate(FieldValidation& /*v*/) const {}

    // The asset's id: its path under data/defs/ without the extension ("levels/world1").
    const std::string& Id() const { return id; }

protected:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

private:
    friend class AssetDatabase;
    std::string id;
};

// clang-format off
#define WAVECITY_ASSET(Type)                                                                             \
    static constexpr std::string_view StaticTypeName() { return #Type; }                                 \
    std::string_view TypeName() const override { return StaticTypeName(); }                              \
    bool IsA(std::string_view typeName) const override { return typeName == #Type || typeName == "Asset"; }

// For an asset type derived from another asset type, so that references to the base accept it.
#define WAVECITY_ASSET_DERIVED(Type, Base)                                                               \
    static constexpr std::string_view StaticTypeName() { return #Type; }                                 \
    std::string_view TypeName() const override { return StaticTypeName(); }                              \
    bool IsA(std::string_view typeName) const override { return typeName == #Type || Base::IsA(typeName); }
// clang-format on

} // namespace Engine
