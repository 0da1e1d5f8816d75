/*
 * Keeps collision layers as a list of names, where a layer's place is its index, and one 32-bit
 * mask per layer whose bit b says that it touches layer b. SetCollides writes a pair into both
 * masks, so either side can be asked. Calls that take an index go through Index, which throws on a
 * bad one, while loading reports bad data as a message in LayerMatrixLoad. LoadFile reads the
 * whole file and hands the text to FromJson, which fills a local matrix and returns it only when
 * its checks have passed.
 */
#include "engine/physics/LayerMatrix.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine {

LayerMatrix::LayerMatrix() {
    names.emplace_back("Default");
    masks[0] = 1u;
}

// Turns a layer number into an array index and throws when that layer is not declared. The check
// is against the declared count, not kMaxLayers: with 3 layers, 3 is refused although masks[3]
// exists.
size_t LayerMatrix::Index(int layer) const {
    if (layer < 0 || layer >= LayerCount())
        throw std::invalid_argument(
            fmt::format("collision layer {} does not exist ({} layers)", layer, LayerCount()));
    return static_cast<size_t>(layer);
}

int LayerMatrix::AddLayer(std::string_view name) {
    if (name.empty()) throw std::invalid_argument("a collision layer needs a name");
    if (NameToLayer(name) >= 0)
        throw std::invalid_argument(fmt::format("collision layer \"{}\" is declared twice", name));
    if (LayerCount() >= kMaxLayers)
        throw std::invalid_argument(fmt::format("at most {} collision layers can exist", kMaxLayers));
    // The new layer's mask is still zero, because Index keeps SetCollides away from undeclared
    // slots. That is why the layer starts out touching nothing, itself included.
    names.emplace_back(name);
    return LayerCount() - 1;
}

const std::string& LayerMatrix::LayerName(int layer) const {
    return names[Index(layer)];
}

int LayerMatrix::NameToLayer(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

// Layers at index 0 and 2 give 1 | 4 = 5. A repeated name sets the same bit again, and an empty
// list gives 0.
uint32_t LayerMatrix::MaskOf(std::initializer_list<std::string_view> layerNames) const {
    uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        int layer = NameToLayer(name);
        if (layer < 0) throw std::invalid_argument(fmt::format("unknown collision layer \"{}\"", name));
        mask |= 1u << layer;
    }
    return mask;
}

void LayerMatrix::SetCollides(int a, int b, bool collides) {
    // Both indices are checked before either mask changes, so a throw leaves the matrix as it was.
    // For a = 1 and b = 3, bit 3 of masks[1] and bit 1 of masks[3] change together; with a == b
    // both lines touch the same bit.
    size_t ia = Index(a), ib = Index(b);
    if (collides) {
        masks[ia] |= 1u << ib;
        masks[ib] |= 1u << ia;
    } else {
        masks[ia] &= ~(1u << ib);
        masks[ib] &= ~(1u << ia);
    }
}

namespace {

LayerMatrixLoad Fail(std::string_view source, std::string_view field, std::string_view what) {
    // The matrix stays empty, which is what makes the result test false.
    LayerMatrixLoad result;
    result.error = fmt::format("{}: {}: {}", source, field, what);
    return result;
}

} // namespace

LayerMatrixLoad LayerMatrix::FromJson(std::string_view text, std::string_view sourceName) {
    // The false argument turns parser exceptions off; malformed text comes back as a discarded
    // value.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) return Fail(sourceName, "(document)", "expected valid JSON");
    if (!root.is_object())
        return Fail(sourceName, "(document)", "expected an object with \"layers\" and \"collisions\"");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "layers" && it.key() != "collisions")
            return Fail(sourceName, it.key(), "unknown field (expected only \"layers\" and \"collisions\")");

    auto layersIt = root.find("layers");
    if (layersIt == root.end())
        return Fail(sourceName, "layers", "missing (expected an array of layer names)");
    if (!layersIt->is_array() || layersIt->empty())
        return Fail(sourceName, "layers", "expected a non-empty array of layer names");
    if (layersIt->size() > static_cast<size_t>(kMaxLayers))
        return Fail(sourceName, "layers",
                    fmt::format("expected at most {} layers, found {}", kMaxLayers, layersIt->size()));

    LayerMatrix matrix;
    // The constructor has already put in Default and its contact with itself. Both go, so that the
    // names come from the file alone and Default touches itself only if the file lists it.
    matrix.names.clear();
    matrix.masks = {};
    for (size_t i = 0; i < layersIt->size(); ++i) {
        const nlohmann::json& entry = (*layersIt)[i];
        std::string field = fmt::format("layers[{}]", i);
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty())
            return Fail(sourceName, field, "expected a non-empty layer name (string)");
        const std::string& name = entry.get_ref<const std::string&>();
        if (i == 0 && name != "Default")
            return Fail(sourceName, field,
                        fmt::format("expected \"Default\" as the first layer, found \"{}\"", name));
        if (matrix.NameToLayer(name) >= 0)
            return Fail(sourceName, field, fmt::format("layer \"{}\" is declared twice", name));
        matrix.names.push_back(name);
    }

    auto collisionsIt = root.find("collisions");
    if (collisionsIt == root.end())
        return Fail(sourceName, "collisions",
                    "missing (expected an object mapping a layer to the layers it touches)");
    if (!collisionsIt->is_object())
        return Fail(sourceName, "collisions", "expected an object mapping a layer to the layers it touches");
    // Runs once all the names are in, so a layer may refer to one that is listed after it.
    for (auto it = collisionsIt->begin(); it != collisionsIt->end(); ++it) {
        std::string field = fmt::format("collisions.{}", it.key());
        int a = matrix.NameToLayer(it.key());
        if (a < 0) return Fail(sourceName, field, "unknown layer (expected a name listed in \"layers\")");
        if (!it.value().is_array()) return Fail(sourceName, field, "expected an array of layer names");
        for (size_t i = 0; i < it.value().size(); ++i) {
            const nlohmann::json& other = it.value()[i];
            std::string otherField = fmt::format("{}[{}]", field, i);
            if (!other.is_string()) return Fail(sourceName, otherField, "expected a layer name (string)");
            int b = matrix.NameToLayer(other.get_ref<const std::string&>());
            if (b < 0)
                return Fail(sourceName, otherField,
                            fmt::format("unknown layer \"{}\" (expected a name listed in \"layers\")",
                                        other.get_ref<const std::string&>()));
            matrix.SetCollides(a, b, true);
        }
    }
    LayerMatrixLoad result;
    result.matrix = std::move(matrix);
    return result;
}

LayerMatrixLoad LayerMatrix::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(path.string(), "(file)", "could not be read (expected a readable JSON file)");
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), path.string());
}

} // namespace Engine
