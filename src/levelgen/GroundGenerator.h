#pragma once
// The floor of a section, built from an authored grid of tiles: one tile object per full cell, a wall
// on every side without a walkable neighbour, the start opened towards the previous section and the
// end tile replaced by the finish object that holds the section's transition zone. The build draws no
// random numbers: a section looks the same every time.
//
// Grid axes: cell (x, y) lies at local ((x + 0.5) * TileSize, 0, (y + 0.5) * TileSize); x runs along
// world x, y along world z (forward). North is +y.
//
// Grids may be authored as rows of characters in `layout`, the first row the northernmost:
//   '#' floor, 'S' start, 'E' end, 'L' locked end (a plain floor), '.' or ' ' nothing.
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"
#include "gamecore/CoreBehaviour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Wavecity {

class TransitionZone;
struct GroundGenerationDef;

enum class TileType : int32_t { DEFAULT = 0, START = 1, END = 2, END_LOCKED = 3 };
WAVECITY_ENUM_NAMES(TileType, DEFAULT, START, END, END_LOCKED)

struct TilePos {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TilePos&) const = default;
};

struct GroundTile {
    int32_t x = 0;
    int32_t y = 0;
    bool full = false;
    TileType type = TileType::DEFAULT;

    TilePos Pos() const { return {x, y}; }
    void SetPos(TilePos p) {
        x = p.x;
        y = p.y;
    }
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("x", x);
        v.Field("y", y);
        v.Field("full", full);
        v.Field("type", type);
    }
};

// The tile template's parts: four side walls, each on its own object with its collider, and the
// visible part.
class GroundPrefab : public Engine::Component {
    WAVECITY_COMPONENT(GroundPrefab)
public:
    Engine::ObjectHandle northCollider, southCollider, eastCollider, westCollider;
    Engine::ObjectHandle graphic;

    void VisitFields(Engine::FieldVisitor& v) override;
};

// Marks a mesh that the ground merges into its one floor mesh.
class CombinedMesh : public Engine::Component {
    WAVECITY_COMPONENT(CombinedMesh)
public:
    // The object holding the mesh; this object when empty.
    Engine::ObjectHandle meshFilter;
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("meshFilter", meshFilter); }
};

class GroundGenerator : public CoreBehaviour {
    WAVECITY_COMPONENT(GroundGenerator)
public:
    int32_t width = 0;
    int32_t lenght = 0;
    bool isVisible = true;
    Engine::ObjectHandle StartPos;
    Engine::ObjectHandle EndPos;
    Engine::ComponentHandle<TransitionZone> transitionZone;
    std::vector<GroundTile> tiles;
    // Authoring form of `tiles` (see above); read when `tiles` is empty.
    std::vector<std::string> layout;
    float tileSize = 0;

    // Builds the floor; called once when the section is instantiated.
    void Setup(bool openStartPosition, bool createEnd);

    TransitionZone* GetTransitionZone() const;
    float TileSize();
    const GroundGenerationDef* Def();

    // Centres of the full cells inside the grid that are not the end, in world space, in list order.
    std::vector<Engine::Vector3> GetValidTileWorldPositions();
    std::vector<TilePos> GetValidGroundTilePositions() const;
    // Full cells inside the grid, the end included.
    std::vector<GroundTile> GetValidGroundTiles() const;
    Engine::Vector3 TilePosToLocal(int32_t x, int32_t y);
    bool IsTileValid(const GroundTile& tile) const { return IsTileValid(tile.Pos()); }
    bool IsTileValid(TilePos pos) const {
        return pos.x >= 0 && pos.x < width && pos.y >= 0 && pos.y < lenght;
    }
    void SetVisible(bool value);

    // ---- editing helpers
    // The lookup grid by (x, y), rebuilt when its size no longer matches.
    using Cache = std::vector<std::vector<std::optional<GroundTile>>>;
    Cache& GetCache();
    GroundTile* GetCachedTile(TilePos pos);
    bool IsTileFull(TilePos pos);
    bool SetTile(TilePos pos, bool value);
    void SaveCache();
    TilePos WorldToTilePos(const Engine::Vector3& worldPos);
    // Uniform among the valid full cells, from the process-wide source; null when there is none.
    const GroundTile* GetRandomTile() const;
    const GroundTile* GetClosestTile(const Engine::Vector3& worldPos);

    // Turns `layout` into `tiles` (and the grid size when unset). Returns false on an unknown character.
    bool ApplyLayout();

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void CreateTile(const GroundTile& tile, bool openStartPosition, bool createEnd);
    void MergeMeshes();

    Cache cache;
    bool hasCache = false;
};

// Filter(source, predicate): the rows (first index) of a 2D array for which the predicate holds.
template <typename T, typename P>
std::vector<std::vector<T>> Filter(const std::vector<std::vector<T>>& source, P predicate) {
    std::vector<std::vector<T>> out;
    for (const auto& row : source)
        if (predicate(row)) out.push_back(row);
    return out;
}

// ---- value types of the endless map

struct GroundPos {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GroundPos&) const = default;
    auto operator<=>(const GroundPos&) const = default;
};

struct GroundPosHash {
    size_t operator()(const GroundPos& p) const {
        return std::hash<int64_t>()((int64_t(p.x) << 32) ^ int64_t(uint32_t(p.y)));
    }
};

// A ground piece of the endless map.
class Ground : public Engine::Component {
    WAVECITY_COMPONENT(Ground)
public:
    GroundPos pos;
    Engine::ObjectHandle currentProp;
};

} // namespace Wavecity
