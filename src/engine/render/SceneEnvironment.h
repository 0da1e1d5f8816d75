#pragma once
// The look of the whole frame: sky, fog, the sun and its ambient light, blob shadows, and an optional
// floor drawn under everything. The render system uses the last one enabled; game code (an ambiance)
// changes its fields at run time and the next frame shows them.
//
//     { "type": "SceneEnvironment", "skyColor": "#9fd3ff", "fogColor": "#bfe0f5", "fogStart": 25,
//       "fogEnd": 80, "lightDirection": [-0.35, -0.85, 0.4], "drawFloor": true, "floorColor": "#c9b99a" }
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace Engine {

class RenderSystem;

class SceneEnvironment : public Component {
    WAVECITY_COMPONENT(SceneEnvironment)
public:
    Color skyColor = RenderEnvironment{}.skyColor;
    Color fogColor = RenderEnvironment{}.fogColor;
    bool fogEnabled = true;
    float fogStart = RenderEnvironment{}.fogStart;
    float fogEnd = RenderEnvironment{}.fogEnd;
    // The way the light travels (from the sun toward the ground).
    Vector3 lightDirection = RenderEnvironment{}.lightDirection;
    Color lightColor = RenderEnvironment{}.lightColor;
    Color ambientColor = RenderEnvironment{}.ambientColor;
    float shadowOpacity = RenderEnvironment{}.shadowOpacity;
    // A flat floor of `floorSize` units square at `floorHeight`, centred under the camera's focus.
    bool drawFloor = false;
    Color floorColor = Color{0.55f, 0.6f, 0.5f, 1};
    float floorSize = 400;
    float floorHeight = 0;

    ~SceneEnvironment() override;
    void VisitFields(FieldVisitor& v) override;

    RenderEnvironment Environment() const;
    // Takes the frame values (an ambiance's RenderEnvironment) in one call.
    void SetEnvironment(const RenderEnvironment& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    RenderSystem* renderSystem = nullptr;
};

} // namespace Engine
