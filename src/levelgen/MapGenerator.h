#pragma once
// The open-ground map of endless mode: ground pieces laid around the player within a range and
// removed beyond another, each zone chosen by noise, with props on the pieces and larger map parts
// that keep a safe radius. Every choice for a cell comes from a generator seeded by the cell's noise,
// so a cell built again gets the same piece, prop and offset.
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"
#include "levelgen/GroundGenerator.h"
#include "toolkit/random/Random.h"
#include "toolkit/random/RandomPoolElement.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Wavecity {

class CoreDef;

// A larger decor piece of the map with a radius it keeps clear.
class MapPart : public Engine::Component {
    WAVECITY_COMPONENT(MapPart)
public:
    float safeZoneRadius = 5;

    bool Overlaps(const Engine::Vector3& position, const MapPart& other) const;
    bool Overlaps(const Engine::Vector3& position, const Engine::Vector3& otherPos, float otherRadius) const;

    void VisitFields(Engine::FieldVisitor& v) override { v.Field("safeZoneRadius", safeZoneRadius); }
};

class MapGenerator : public CoreBehaviour {
    WAVECITY_COMPONENT(MapGenerator)
public:
    struct PropDef {
        Engine::TemplateRef prefab;
        // How far from the piece's centre the prop may stand, on each axis.
        float randomDelta = 0;
        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("prefab", prefab);
            v.Field("randomDelta", randomDelta);
        }
    };
    struct PropPoolElem : Toolkit::RandomPoolElement<PropDef> {
        using RandomPoolElement::RandomPoolElement;
    };
    struct ZoneDef {
        // The highest noise value of the zone.
        float valMax = 1;
        // Its ground piece template (the root carries a Ground).
        Engine::TemplateRef groundPrefab;
        std::vector<PropPoolElem> propsPool;
        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("valMax", valMax);
            v.Field("groundPrefab", groundPrefab);
            v.Field("propsPool", propsPool);
        }
    };

    int32_t groundSize = 10;
    int32_t groundConstructionRange = 40;
    int32_t groundDestructionRange = 60;
    int32_t partsConstructionRange = 40;
    float noiseScale = 0.1f;
    std::vector<ZoneDef> zones;

    // ---- state
    std::vector<Engine::ComponentHandle<Ground>> grounds;
    std::set<GroundPos> groundPos;
    std::set<GroundPos> partsCheckedPos;
    std::vector<Engine::ComponentHandle<MapPart>> mapParts;
    std::vector<Engine::ObjectHandle> props;
    Engine::ObjectHandle target;
    GroundPos targetPos;
    Engine::Vector2 randomNoiseDelta;
    bool mapPartsEnabled = false;

    // `mapPartsFeature`: MAP_PARTS was active at set-up.
    void Setup(Engine::SceneObject& target, Toolkit::Random& random, bool mapPartsFeature);
    void Setup(Engine::SceneObject& target, Toolkit::Random& random);
    void CleanGrounds();
    void GenerateGrounds();
    void UpdateGrounds();
    void SetVisible(bool visible);

    GroundPos WorldToGroundPos(const Engine::Vector3& point) const;
    Engine::Vector3 GroundPosToLocal(GroundPos cell) const;
    float GetPerlinVal(GroundPos cell) const;
    // The generator of a cell, seeded from its noise.
    Toolkit::Random CellRandom(GroundPos cell) const;
    // The first zone whose threshold reaches the cell's noise (the first zone when none does); null
    // without zones.
    const ZoneDef* ZoneOf(GroundPos cell) const;

    bool CanSpawnProp(const Engine::Vector3& point) const;
    bool CanSpawnPart(const MapPart& part, const Engine::Vector3& point) const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void TryCreateGround(GroundPos cell);
    void TrySpawnProp(const ZoneDef& zone, Ground& piece);
    void TrySpawnPart(GroundPos cell, const Engine::Vector3& point);
    void RemoveGrounds(const std::vector<Ground*>& list);
    void RemoveAllGrounds();
    Engine::Vector3 TargetPosition() const;

    bool visible = true;
    std::vector<Ground*> scratch;
};

} // namespace Wavecity
