#pragma once
// A camera at its object: it looks along the object's forward from the object's world position.
// The render system draws with the first enabled camera marked `main` (else the first enabled one).
//
//     { "name": "Camera", "position": [0, 14, -9], "rotation": [57, 0, 0],
//       "components": [ { "type": "CameraComponent", "fov": 50, "main": true } ] }
//
// Game code moves the object (a follow rig, a shake) and reads GetCamera() for screen conversions.
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string_view>

namespace Engine {

class RenderSystem;

class CameraComponent : public Component {
    WAVECITY_COMPONENT(CameraComponent)
public:
    float fov = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500;
    bool main = true;

    ~CameraComponent() override;
    void VisitFields(FieldVisitor& v) override;

    // The camera as of now: the object's world position and rotation, the fields, and the pixel size
    // of the last frame drawn.
    const Camera& GetCamera();
    void SetPixelSize(int width, int height);

    // Draws the materials tagged `tag` with `shader` instead of their own shading (an invalid shader
    // clears the replacement and keeps the tag). Run-time state: templates do not carry it.
    void SetReplacementShader(ShaderId shader, std::string_view tag);
    // No replacement: every material draws its own way.
    void ResetReplacementShader() { SetReplacementShader({}, {}); }
    ShaderId ReplacementShader() const { return camera.replacementShader; }
    const std::string& ReplacementTag() const { return camera.replacementTag; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    Camera camera;
    RenderSystem* renderSystem = nullptr;
};

} // namespace Engine
