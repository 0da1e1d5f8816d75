/*
 * Keeps a square grid of ground pieces around a moving target. Setup picks a noise offset and
 * builds the first pieces; Update then cleans and generates again whenever the target enters
 * another cell. The cell's noise selects its zone and seeds the generator behind its prop and map
 * part. `grounds` and `groundPos` describe the same pieces and must change together, and `props`
 * also lists what each piece holds in `currentProp`. Pieces and props come from the pools and go
 * back to them.
 */
#include "levelgen/MapGenerator.h"

#include "engine/assets/ObjectTemplate.h"
#include "engine/math/Mathf.h"
#include "engine/math/Perlin.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/RunFeatures.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/RandomExtensions.h"
#include "toolkit/random/RandomPoolUtils.h"

#include <algorithm>

namespace Wavecity {

bool MapPart::Overlaps(const Engine::Vector3& position, const MapPart& other) const {
    // The comparison is strict, so zones that just touch do not overlap: two radii of 5 collide at
    // distance 9.9 but not at 10.
    return Engine::Vector3::Distance(position, other.GetTransform().Position()) <
           safeZoneRadius + other.safeZoneRadius;
}

bool MapPart::Overlaps(const Engine::Vector3& position, const Engine::Vector3& otherPos,
                       float otherRadius) const {
    return Engine::Vector3::Distance(position, otherPos) < safeZoneRadius + otherRadius;
}

void MapGenerator::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("groundSize", groundSize);
    v.Field("groundConstructionRange", groundConstructionRange);
    v.Field("groundDestructionRange", groundDestructionRange);
    v.Field("partsConstructionRange", partsConstructionRange);
    v.Field("noiseScale", noiseScale);
    v.Field("zones", zones);
}

void MapGenerator::Setup(Engine::SceneObject& player, Toolkit::Random& random) {
    Setup(player, random, RunFeatures::IsActive(RunFeatures::MapParts));
}

void MapGenerator::Setup(Engine::SceneObject& player, Toolkit::Random& random, bool mapPartsFeature) {
    target = player.Handle();
    // The target cell and the noise offset must both be set before GenerateGrounds, which centres
    // the grid on the one and reads zones and seeds through the other. Old pieces go first because
    // they were chosen with the previous offset.
    targetPos = WorldToGroundPos(player.GetTransform().Position());
    const int32_t dx = Toolkit::RandomExtensions::MinMax(random, -1000, 1000);
    const int32_t dy = Toolkit::RandomExtensions::MinMax(random, -1000, 1000);
    randomNoiseDelta = {float(dx), float(dy)};
    mapPartsEnabled = mapPartsFeature;
    RemoveAllGrounds();
    GenerateGrounds();
}

GroundPos MapGenerator::WorldToGroundPos(const Engine::Vector3& point) const {
    if (groundSize <= 0) return {};
    const Engine::Vector3 rel = point - GetTransform().Position();
    // Adding half a cell away from zero before the truncating cast rounds to the nearest cell
    // centre. With a size of 10, an offset of 14 gives 19 / 10 = 1, -14 gives -1, and 4 gives 0.
    // Without it, the cells on both sides of zero would merge into one.
    const int32_t half = groundSize / 2;
    const float x = rel.x > 0 ? rel.x + float(half) : rel.x - float(half);
    const float y = rel.z > 0 ? rel.z + float(half) : rel.z - float(half);
    return {int32_t(x / float(groundSize)), int32_t(y / float(groundSize))};
}

Engine::Vector3 MapGenerator::GroundPosToLocal(GroundPos cell) const {
    return {float(cell.x * groundSize), 0, float(cell.y * groundSize)};
}

float MapGenerator::GetPerlinVal(GroundPos cell) const {
    // The scale sets how quickly the noise changes: at 0.1, neighbouring cells sample points 0.1
    // apart and so tend to share a zone.
    return Engine::PerlinNoise((randomNoiseDelta.x + float(cell.x)) * noiseScale,
                               (randomNoiseDelta.y + float(cell.y)) * noiseScale);
}

Toolkit::Random MapGenerator::CellRandom(GroundPos cell) const {
    // The factors make 2^30, so a noise of 0.5 seeds 536870912. Halving leaves room for noise
    // slightly above 1, which would otherwise overflow the int32 cast. The same cell gives the
    // same seed as long as the offset and scale stay unchanged.
    const float seed = GetPerlinVal(cell) * 2147483648.0f * 0.5f;
    return Toolkit::Random(int32_t(seed));
}

const MapGenerator::ZoneDef* MapGenerator::ZoneOf(GroundPos cell) const {
    if (zones.empty()) return nullptr;
    const float noise = GetPerlinVal(cell);
    // The first match wins, so zones need ascending thresholds. With 0.3, 0.6 and 1, a noise of
    // 0.45 lands in the second zone.
    for (const ZoneDef& z : zones)
        if (z.valMax >= noise) return &z;
    return &zones.front();
}

Engine::Vector3 MapGenerator::TargetPosition() const {
    const Engine::SceneObject* t = target.Get();
    return t ? t->GetTransform().Position() : Engine::Vector3::Zero();
}

void MapGenerator::Update() {
    if (!target.Get()) return;
    const GroundPos cell = WorldToGroundPos(TargetPosition());
    if (cell == targetPos) return;
    // Stored before generating, since GenerateGrounds lays its grid around this cell.
    targetPos = cell;
    CleanGrounds();
    GenerateGrounds();
}

void MapGenerator::UpdateGrounds() {
    CleanGrounds();
    GenerateGrounds();
}

void MapGenerator::GenerateGrounds() {
    if (groundSize <= 0) return;
    const int32_t rc = groundConstructionRange;
    const int32_t rp = mapPartsEnabled ? partsConstructionRange : 0;
    // The loop covers a square wide enough for the larger range, and the distance tests below trim
    // it to a circle. With range 40 and size 10 the span is 4, so 81 cells are tried; a corner
    // about 56 away fails.
    const int32_t span = std::max(rc, rp) / groundSize;
    const Engine::Vector3 player = TargetPosition();
    const Engine::Vector3 origin = GetTransform().Position();
    for (int32_t i = -span; i <= span; ++i)
        for (int32_t j = -span; j <= span; ++j) {
            const GroundPos cell{targetPos.x + i, targetPos.y + j};
            const Engine::Vector3 point = origin + GroundPosToLocal(cell);
            // Measured from the target's real position, not from the centre of its cell, so the
            // built area can be lopsided until the next cell change.
            const float d = Engine::Vector3::Distance(point, player);
            if (d <= float(rc)) TryCreateGround(cell);
            if (d <= float(rp) && mapPartsEnabled) TrySpawnPart(cell, point);
        }
}

void MapGenerator::TryCreateGround(GroundPos cell) {
    // Overlapping passes revisit the same cells, and this check keeps one piece per cell.
    if (groundPos.contains(cell)) return;
    const ZoneDef* zone = ZoneOf(cell);
    if (!zone || !zone->groundPrefab) return;
    Engine::SceneObject* obj = Toolkit::PoolsManager::InstantiatePrefab(
        zone->groundPrefab, &Object(), GroundPosToLocal(cell), Engine::Quaternion::Identity(), false);
    if (!obj) return;
    Ground* piece = obj->GetComponent<Ground>();
    if (!piece) piece = obj->AddComponent<Ground>();
    obj->GetTransform().SetLocalPosition(GroundPosToLocal(cell));
    // The cell must be set before TrySpawnProp, which seeds its generator from it.
    piece->pos = cell;
    piece->currentProp.Reset();
    groundPos.insert(cell);
    grounds.push_back(Engine::ComponentHandle<Ground>(piece));
    TrySpawnProp(*zone, *piece);
    // Pieces built while the map is hidden take on that state, as SetVisible only reaches those
    // that already exist.
    obj->SetActive(visible);
}

void MapGenerator::TrySpawnProp(const ZoneDef& zone, Ground& piece) {
    // A fresh generator for each cell makes the prop and its offsets independent of the order in
    // which cells are built. The draws below must keep their order, or every cell's layout
    // changes.
    Toolkit::Random random = CellRandom(piece.pos);
    const PropDef prop = Toolkit::RandomPoolUtils::DrawElementFromPool(random, zone.propsPool);
    if (!prop.prefab) return;
    const float dx = Toolkit::RandomExtensions::MinMax(random, -prop.randomDelta, prop.randomDelta);
    const float dz = Toolkit::RandomExtensions::MinMax(random, -prop.randomDelta, prop.randomDelta);
    const Engine::Vector3 local{dx, 0, dz};
    if (!CanSpawnProp(piece.GetTransform().TransformPoint(local))) return;
    Engine::SceneObject* obj = Toolkit::PoolsManager::InstantiatePrefab(prop.prefab, &piece.Object(), local);
    if (!obj) return;
    props.push_back(obj->Handle());
    piece.currentProp = obj->Handle();
}

bool MapGenerator::CanSpawnProp(const Engine::Vector3& point) const {
    if (!mapPartsEnabled) return true;
    // Keeps props from appearing within 5 units of the target; the loop below treats the prop as a
    // circle of radius 1. Both tests apply only with map parts enabled.
    if (Engine::Vector3::Distance(point, TargetPosition()) < 5) return false;
    for (const auto& handle : mapParts)
        if (const MapPart* part = handle.Get())
            if (part->Overlaps(part->GetTransform().Position(), point, 1)) return false;
    return true;
}

bool MapGenerator::CanSpawnPart(const MapPart& part, const Engine::Vector3& point) const {
    if (!mapPartsEnabled) return false;
    // The target counts as a radius of 10, so a part with a safe radius of 5 needs at least 15
    // units.
    if (part.Overlaps(point, TargetPosition(), 10)) return false;
    for (const auto& handle : mapParts)
        if (const MapPart* other = handle.Get())
            if (part.Overlaps(point, *other)) return false;
    return true;
}

void MapGenerator::TrySpawnPart(GroundPos cell, const Engine::Vector3& point) {
    if (partsCheckedPos.contains(cell)) return;
    // Marked before the tests, so a cell gets a single attempt even when the roll or the overlap
    // check fails. Otherwise a rejected part could appear later, once the target had moved away.
    partsCheckedPos.insert(cell);
    const CoreDef* def = GetCoreDef();
    if (!def || def->mapParts.empty()) return;
    Toolkit::Random random = CellRandom(cell);
    const float r = Toolkit::RandomExtensions::MinMax(random, 0.0f, 100.0f);
    // The chance is a percentage: at 25, only rolls below 25 go on.
    if (r >= def->mapPartSpawnChance) return;
    const Engine::TemplateRef& prefab = Toolkit::RandomExtensions::ListElem(random, def->mapParts);
    if (!prefab) return;
    // The template's own component supplies the safe radius, so a part that does not fit is turned
    // down before anything is instantiated.
    const Engine::SceneObject* proto = prefab->Root().Get();
    const MapPart* protoPart = proto ? proto->GetComponent<MapPart>() : nullptr;
    if (!protoPart || !CanSpawnPart(*protoPart, point)) return;
    const Engine::Vector3 local = GetTransform().InverseTransformPoint(point);
    Engine::SceneObject* obj = Toolkit::PoolsManager::InstantiatePrefab(prefab, &Object(), local);
    if (!obj) return;
    MapPart* part = obj->GetComponent<MapPart>();
    if (!part) return;
    mapParts.push_back(Engine::ComponentHandle<MapPart>(part));
    // Props the part covers go.
    for (size_t i = props.size(); i-- > 0;) {
        Engine::SceneObject* prop = props[i].Get();
        // A handle whose prop is gone also passes this test, so it is erased from the list without
        // a release.
        if (prop && !part->Overlaps(point, prop->GetTransform().Position(), 1)) continue;
        if (prop) {
            // The piece must forget the prop before it returns to the pool, or RemoveGrounds would
            // later release it again, perhaps while in use elsewhere.
            if (Ground* owner = prop->GetComponentInParent<Ground>(true))
                if (owner->currentProp == props[i]) owner->currentProp.Reset();
            Toolkit::PoolsManager::ReleaseObject(prop);
        }
        props.erase(props.begin() + std::ptrdiff_t(i));
    }
}

void MapGenerator::CleanGrounds() {
    scratch.clear();
    const Engine::Vector3 player = TargetPosition();
    const Engine::Vector3 origin = GetTransform().Position();
    // Doomed pieces are collected first because RemoveGrounds erases from `grounds`. The
    // destruction range should exceed the construction range: with 60 and 40, a piece between them
    // stays and does not flicker as the target moves back and forth.
    for (const auto& handle : grounds)
        if (Ground* g = handle.Get())
            if (Engine::Vector3::Distance(origin + GroundPosToLocal(g->pos), player) >
                float(groundDestructionRange))
                scratch.push_back(g);
    RemoveGrounds(scratch);
}

void MapGenerator::RemoveGrounds(const std::vector<Ground*>& list) {
    for (size_t i = list.size(); i-- > 0;) {
        Ground* g = list[i];
        // Freeing the cell lets TryCreateGround build it again later.
        groundPos.erase(g->pos);
        std::erase_if(grounds, [g](const Engine::ComponentHandle<Ground>& h) { return h.Get() == g; });
        // The prop is given back on its own: a pooled piece handed out again for another cell must
        // not arrive with this cell's prop on it.
        if (Engine::SceneObject* prop = g->currentProp.Get()) {
            std::erase_if(props, [prop](const Engine::ObjectHandle& h) { return h.Get() == prop; });
            Toolkit::PoolsManager::ReleaseObject(prop);
        }
        g->currentProp.Reset();
        Toolkit::PoolsManager::ReleaseObject(&g->Object());
    }
}

void MapGenerator::RemoveAllGrounds() {
    scratch.clear();
    for (const auto& handle : grounds)
        if (Ground* g = handle.Get()) scratch.push_back(g);
    RemoveGrounds(scratch);
    // Handles whose pieces are already gone were skipped above; clearing both containers drops
    // them and frees their cells.
    grounds.clear();
    groundPos.clear();
}

void MapGenerator::SetVisible(bool on) {
    visible = on;
    for (const auto& handle : grounds)
        if (Ground* g = handle.Get()) g->Object().SetActive(on);
}

} // namespace Wavecity
