#pragma once
// Named collision layers (at most 32) and the switches that say which pairs of layers touch.
// Loaded from data/physics/layers.json; the collision world keeps a copy and may be handed a new one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct LayerMatrixLoad;

class LayerMatrix {
public:
    static constexpr int kMaxLayers = 32;

    // One layer, "Default", which touches itself.
    LayerMatrix();

    // Parses the layers file format:
    //   { "layers": ["Default", "Player", ...], "collisions": { "Player": ["Default", "Enemy"], ... } }
    // "layers" lists the names in index order and must start with "Default"; "collisions" maps a layer
    // to the layers it touches (a pair listed under either name touches both ways; unlisted pairs do
    // not touch). `sourceName` is the file name put in error messages.
    static LayerMatrixLoad FromJson(std::string_view text, std::string_view sourceName);
    static LayerMatrixLoad LoadFile(const std::filesystem::path& path);

    // Appends a layer touching nothing; returns its index. Misuse (a duplicate or empty name, more than
    // 32 layers) throws std::invalid_argument.
    int AddLayer(std::string_view name);
    int LayerCount() const { return static_cast<int>(names.size()); }
    const std::string& LayerName(int layer) const;
    // The index of the named layer, or -1.
    int NameToLayer(std::string_view name) const;
    // The bit mask of the named layers (unknown names throw std::invalid_argument).
    uint32_t MaskOf(std::initializer_list<std::string_view> layerNames) const;
    // Every layer the given one touches, as a bit mask.
    uint32_t CollisionMask(int layer) const { return masks[Index(layer)]; }
    bool Collides(int a, int b) const { return (masks[Index(a)] >> Index(b)) & 1u; }
    void SetCollides(int a, int b, bool collides);

private:
    size_t Index(int layer) const;

    std::vector<std::string> names;
    std::array<uint32_t, kMaxLayers> masks{};
};

// The outcome of a load: a matrix, or the message naming the file, the field and what was expected.
struct LayerMatrixLoad {
    std::optional<LayerMatrix> matrix;
    std::string error;
    explicit operator bool() const { return matrix.has_value(); }
};

} // namespace Engine
