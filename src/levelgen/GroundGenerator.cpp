/*
 * Builds a section's floor from a list of grid cells, and answers queries and takes edits on that
 * grid. Setup drives the build: it converts the character rows if needed, rebuilds the lookup
 * grid, creates one object per full cell within the size, then merges the meshes. `tiles` is the
 * saved list and the lookup grid is a copy of it. SetTile changes the copy alone, so queries that
 * walk `tiles` see an edit only after SaveCache.
 */
#include "levelgen/GroundGenerator.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "gamecore/CoreDef.h"
#include "gamecore/defs/GroundGenerationDef.h"
#include "levelgen/AmbianceController.h"
#include "levelgen/GroundParts.h"
#include "levelgen/TransitionZone.h"
#include "toolkit/random/EngineRandom.h"

#include <algorithm>

namespace Wavecity {

void GroundPrefab::VisitFields(Engine::FieldVisitor& v) {
    v.Field("northCollider", northCollider);
    v.Field("southCollider", southCollider);
    v.Field("eastCollider", eastCollider);
    v.Field("westCollider", westCollider);
    v.Field("graphic", graphic);
}

// StartPos, EndPos and transitionZone are left out because Setup fills them on each build.
void GroundGenerator::VisitFields(Engine::FieldVisitor& v) {
    CoreBehaviour::VisitFields(v);
    v.Field("width", width);
    v.Field("lenght", lenght);
    v.Field("isVisible", isVisible);
    v.Field("tiles", tiles);
    v.Field("layout", layout);
    v.Field("tileSize", tileSize);
}

const GroundGenerationDef* GroundGenerator::Def() {
    const CoreDef* def = GetCoreDef();
    return def ? &def->ground : nullptr;
}

// A positive size on the component wins over the definition's. The result is 0 when neither is
// available, so callers that divide by it must check first.
float GroundGenerator::TileSize() {
    if (tileSize > 0) return tileSize;
    const GroundGenerationDef* def = Def();
    return def ? def->tilesSize : 0.0f;
}

TransitionZone* GroundGenerator::GetTransitionZone() const {
    return transitionZone.Get();
}

// The half cell moves the point from the cell's corner to its centre: with a size of 2, cell (3,
// 0) lies at (7, 0, 1).
Engine::Vector3 GroundGenerator::TilePosToLocal(int32_t x, int32_t y) {
    const float size = TileSize();
    return {(float(x) + 0.5f) * size, 0, (float(y) + 0.5f) * size};
}

// An unknown character is logged and becomes an empty cell. The other cells are still converted,
// and only the return value tells the caller. An empty layout leaves `tiles` as it is and counts
// as success.
bool GroundGenerator::ApplyLayout() {
    if (layout.empty()) return true;
    bool ok = true;
    const int32_t rows = int32_t(layout.size());
    int32_t columns = 0;
    for (const std::string& row : layout)
        columns = std::max(columns, int32_t(row.size()));
    // Only an unset size is taken from the rows. A smaller authored size stays, and the cells
    // beyond it are stored in `tiles` but fail IsTileValid.
    if (width <= 0) width = columns;
    if (lenght <= 0) lenght = rows;
    tiles.clear();
    // Saved as the editing helpers save: column by column, each from south to north.
    for (int32_t x = 0; x < columns; ++x)
        for (int32_t y = 0; y < rows; ++y) {
            // The first row is the northernmost while y grows northwards, so rows are read in
            // reverse: of three rows, y = 0 reads layout[2] and y = 2 reads layout[0].
            const std::string& row = layout[size_t(rows - 1 - y)];
            // Rows may differ in length; the missing end of a short one reads as nothing.
            const char c = size_t(x) < row.size() ? row[size_t(x)] : '.';
            GroundTile tile;
            tile.x = x;
            tile.y = y;
            tile.full = true;
            switch (c) {
            case '#':
                tile.type = TileType::DEFAULT;
                break;
            case 'S':
                tile.type = TileType::START;
                break;
            case 'E':
                tile.type = TileType::END;
                break;
            case 'L':
                tile.type = TileType::END_LOCKED;
                break;
            case '.':
            case ' ':
                tile.full = false;
                break;
            default:
                ok = false;
                tile.full = false;
                Engine::Log::ErrorIn(IsAttached() ? Object().Path() : "GroundGenerator",
                                     "unknown ground character '{}' at column {}, row {}", c, x,
                                     rows - 1 - y);
                break;
            }
            if (tile.full) tiles.push_back(tile);
        }
    // With the rows gone, a second call returns at once and keeps the tiles. The grid must be
    // marked stale by hand, since its size may still match while its cells differ.
    layout.clear();
    hasCache = false;
    return ok;
}

GroundGenerator::Cache& GroundGenerator::GetCache() {
    if (hasCache && int32_t(cache.size()) == width && (cache.empty() || int32_t(cache[0].size()) == lenght))
        return cache;
    int32_t w = std::max(width, 0), l = std::max(lenght, 0);
    // The grid grows past width and lenght when a tile lies outside them, so the copy below never
    // writes out of range. If two tiles share a cell, the later one in the list wins.
    for (const GroundTile& t : tiles) {
        w = std::max(w, t.x + 1);
        l = std::max(l, t.y + 1);
    }
    cache.assign(size_t(w), std::vector<std::optional<GroundTile>>(size_t(l)));
    for (const GroundTile& t : tiles)
        // A cell at a negative coordinate has no place in the grid.
        if (t.x >= 0 && t.y >= 0) cache[size_t(t.x)][size_t(t.y)] = t;
    hasCache = true;
    return cache;
}

// The pointer leads into the lookup grid, not into `tiles`, and must not be kept across a rebuild.
GroundTile* GroundGenerator::GetCachedTile(TilePos pos) {
    Cache& c = GetCache();
    if (pos.x < 0 || pos.y < 0 || size_t(pos.x) >= c.size() || size_t(pos.y) >= c[size_t(pos.x)].size())
        return nullptr;
    auto& cell = c[size_t(pos.x)][size_t(pos.y)];
    return cell ? &*cell : nullptr;
}

// The end counts as not full, so CreateTile leaves the wall facing it active and can turn that
// wall into a trigger.
bool GroundGenerator::IsTileFull(TilePos pos) {
    const GroundTile* t = GetCachedTile(pos);
    return t && t->full && t->type != TileType::END;
}

// Returns true only when the grid changed. Positions outside the grid are refused; it doesn't grow
// here.
bool GroundGenerator::SetTile(TilePos pos, bool value) {
    Cache& c = GetCache();
    if (pos.x < 0 || pos.y < 0 || size_t(pos.x) >= c.size() || size_t(pos.y) >= c[size_t(pos.x)].size())
        return false;
    auto& cell = c[size_t(pos.x)][size_t(pos.y)];
    if (!cell && value) {
        GroundTile t;
        t.x = pos.x;
        t.y = pos.y;
        t.full = true;
        cell = t;
        return true;
    }
    if (cell && !value) {
        cell.reset();
        return true;
    }
    // A tile that exists but isn't full keeps its type when filled, whereas one created above
    // starts as DEFAULT.
    if (cell && value && !cell->full) {
        cell->full = true;
        return true;
    }
    return false;
}

// Cells that aren't full or lie outside width and lenght are dropped. Replacing the list
// invalidates pointers obtained from GetRandomTile and GetClosestTile.
void GroundGenerator::SaveCache() {
    Cache& c = GetCache();
    std::vector<GroundTile> saved;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < lenght; ++y)
            if (size_t(x) < c.size() && size_t(y) < c[size_t(x)].size()) {
                const auto& cell = c[size_t(x)][size_t(y)];
                if (cell && cell->full) saved.push_back(*cell);
            }
    tiles = std::move(saved);
}

TilePos GroundGenerator::WorldToTilePos(const Engine::Vector3& worldPos) {
    const Engine::Vector3 origin = GetTransform().Position();
    const float size = TileSize();
    // Avoids a division by zero; without a tile size the answer is cell (0, 0).
    if (size <= 0) return {};
    return {int32_t((worldPos.x - origin.x) / size), int32_t((worldPos.z - origin.z) / size)};
}

std::vector<GroundTile> GroundGenerator::GetValidGroundTiles() const {
    std::vector<GroundTile> out;
    for (const GroundTile& t : tiles)
        if (IsTileValid(t) && t.full) out.push_back(t);
    return out;
}

// Uses the same filter and order as GetValidTileWorldPositions, so equal indices in the two
// results mean the same tile.
std::vector<TilePos> GroundGenerator::GetValidGroundTilePositions() const {
    std::vector<TilePos> out;
    for (const GroundTile& t : tiles)
        if (IsTileValid(t) && t.full && t.type != TileType::END) out.push_back(t.Pos());
    return out;
}

std::vector<Engine::Vector3> GroundGenerator::GetValidTileWorldPositions() {
    std::vector<Engine::Vector3> out;
    const Engine::Transform& t = GetTransform();
    for (const GroundTile& tile : tiles)
        if (IsTileValid(tile) && tile.full && tile.type != TileType::END)
            out.push_back(t.TransformPoint(TilePosToLocal(tile.x, tile.y)));
    return out;
}

// The pointer leads into `tiles` and holds only until that list changes. The end tile can be drawn
// too.
const GroundTile* GroundGenerator::GetRandomTile() const {
    std::vector<const GroundTile*> valid;
    for (const GroundTile& t : tiles)
        if (IsTileValid(t) && t.full) valid.push_back(&t);
    if (valid.empty()) return nullptr;
    return Toolkit::EngineRandom::ListElem(valid);
}

const GroundTile* GroundGenerator::GetClosestTile(const Engine::Vector3& worldPos) {
    const Engine::Vector3 rel = worldPos - GetTransform().Position();
    const GroundTile* best = nullptr;
    float bestDistance = 0;
    for (const GroundTile& t : tiles) {
        if (!IsTileValid(t) || !t.full) continue;
        const float d = Engine::Vector3::SqrDistance(TilePosToLocal(t.x, t.y), rel);
        // The strict comparison keeps the earlier tile in the list on a tie. Squared distances
        // give the same order as real ones.
        if (!best || d < bestDistance) {
            best = &t;
            bestDistance = d;
        }
    }
    return best;
}

void GroundGenerator::SetVisible(bool value) {
    // Remembered as well as applied, because CreateTile reads it for tiles built later.
    isVisible = value;
    std::vector<GroundPrefab*> parts;
    GetComponentsInChildren(parts, true);
    for (GroundPrefab* p : parts)
        if (Engine::SceneObject* g = p->graphic.Get()) g->SetActive(value);
}

void GroundGenerator::Setup(bool openStartPosition, bool createEnd) {
    if (tiles.empty() && !layout.empty()) ApplyLayout();
    // Tiles may have been edited without a change of size, which GetCache can't notice, so the
    // rebuild is forced before CreateTile looks up neighbours.
    hasCache = false;
    GetCache();
    // Cleared first so that a grid without a start or an end leaves no handle from an earlier
    // build.
    StartPos.Reset();
    EndPos.Reset();
    transitionZone.Reset();
    for (const GroundTile& tile : tiles)
        if (IsTileValid(tile) && tile.full) CreateTile(tile, openStartPosition, createEnd);
    MergeMeshes();
}

// Does nothing without a definition or a tile template. Neighbours come from the lookup grid,
// which must be current.
void GroundGenerator::CreateTile(const GroundTile& tile, bool openStartPosition, bool createEnd) {
    const GroundGenerationDef* def = Def();
    if (!def || !def->tilePrefab) return;
    Engine::Scene& scene = GetScene();
    const float size = TileSize();
    Engine::SceneObject* obj = Engine::Instantiate(
        *def->tilePrefab, scene, &Object(), Engine::Vector3::Zero(), Engine::Quaternion::Identity(), false);
    Engine::Transform& t = obj->GetTransform();
    t.SetPosition(GetTransform().Position() + TilePosToLocal(tile.x, tile.y));
    t.SetLocalScale({size, size, size});
    obj->SetName("Tile " + std::to_string(tile.x) + "," + std::to_string(tile.y));

    // With several start tiles, the last in the list is kept; the same goes for the end.
    if (tile.type == TileType::START) StartPos = obj->Handle();
    if (tile.type == TileType::END) EndPos = obj->Handle();

    if (auto* prefab = obj->GetComponent<GroundPrefab>()) {
        struct Side {
            Engine::ObjectHandle& wall;
            TilePos neighbour;
        };
        Side sides[] = {{prefab->northCollider, {tile.x, tile.y + 1}},
                        {prefab->southCollider, {tile.x, tile.y - 1}},
                        {prefab->eastCollider, {tile.x + 1, tile.y}},
                        {prefab->westCollider, {tile.x - 1, tile.y}}};
        // A wall stands where the neighbour isn't walkable. A tile at (0, 0) whose only neighbour
        // is floor at (0, 1) loses its north wall and keeps the other three.
        for (Side& s : sides)
            if (Engine::SceneObject* wall = s.wall.Get()) wall->SetActive(!IsTileFull(s.neighbour));

        if (openStartPosition && tile.type == TileType::START)
            if (Engine::SceneObject* south = prefab->southCollider.Get())
                GroundParts::SetTrigger(*south, true);
        // Only the tile directly south of the end gets this; walls that face an end to the east or
        // west stay as the loop set them.
        if (const GroundTile* north = GetCachedTile({tile.x, tile.y + 1});
            north && north->type == TileType::END)
            if (Engine::SceneObject* wall = prefab->northCollider.Get()) GroundParts::SetTrigger(*wall, true);

        if (!isVisible)
            if (Engine::SceneObject* g = prefab->graphic.Get()) g->SetActive(false);

        // Comes after the wall loop to override it: north and south open whatever the neighbours
        // are, while east and west keep their state.
        if (createEnd && tile.type == TileType::END) {
            if (Engine::SceneObject* n = prefab->northCollider.Get()) n->SetActive(false);
            if (Engine::SceneObject* s = prefab->southCollider.Get()) s->SetActive(false);
            if (Engine::SceneObject* g = prefab->graphic.Get()) g->SetActive(false);
            GroundParts::HideRenderers(*obj);
        }
    }

    // Sits outside the GroundPrefab check, so an end tile lacking that component still gets its
    // finish object.
    if (createEnd && tile.type == TileType::END && def->finishPrefab) {
        Engine::SceneObject* finish =
            Engine::Instantiate(*def->finishPrefab, scene, &Object(), Engine::Vector3::Zero(),
                                Engine::Quaternion::Identity(), false);
        finish->GetTransform().SetPosition(t.Position());
        finish->SetActive(true);
        transitionZone =
            Engine::ComponentHandle<TransitionZone>(finish->GetComponentInChildren<TransitionZone>(true));
    }
    // Comes last, so walls, triggers and graphic are already set when the tile is switched on.
    obj->SetActive(true);
}

void GroundGenerator::MergeMeshes() {
    GroundParts::MergeGroundMeshes(*this);
    auto* color = GetComponent<AmbianceSpecialColor>();
    // An existing component is kept with its own id; "ground" is only the default for one added
    // here.
    if (!color) {
        color = Object().AddComponent<AmbianceSpecialColor>();
        color->id = "ground";
    }
}

} // namespace Wavecity
