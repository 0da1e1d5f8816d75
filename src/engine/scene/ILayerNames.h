#pragma once
// Names of object layers. The scene stores a layer as an index; the physics layer owns the table of
// names and hands it to the scene so that objects can be put on a layer by name.
#include <string_view>

namespace Engine {

class ILayerNames {
public:
    // -1 when no layer has that name.
    virtual int LayerIndex(std::string_view name) const = 0;
    // Empty for an index without a name.
    virtual std::string_view LayerName(int index) const = 0;

protected:
    ~ILayerNames() = default;
};

} // namespace Engine
