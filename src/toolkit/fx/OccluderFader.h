#pragma once
// Keeps the followed character in sight: the walls that stand between the eye (the drawn camera) and
// this object are drawn see-through while they do, and solid again once they no longer hide it. Put
// it on the object the camera follows (the camera rig):
//
//     rig->AddComponent<Toolkit::OccluderFader>()->eye = camera->Handle();
//
// It looks along the line of sight with a few ray casts against `layers` each frame and swaps the
// hiding renderers to a shared see-through copy of their material (one per material and alpha, so
// faded walls still batch together).
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
}

namespace Toolkit {

class OccluderFader : public Engine::Component {
    WAVECITY_COMPONENT(OccluderFader)
public:
    Engine::ObjectHandle eye;
    // The collision layers whose bodies hide the character.
    std::vector<std::string> layers{"Wall"};
    // Height above this object's origin that must stay visible (the character's chest).
    float targetHeight = 1;
    // Opacity of a faded wall.
    float fadedAlpha = 0.3f;
    // Most walls faded at once along the line.
    int32_t maxOccluders = 6;

    // The renderers faded now (tests, the debug panel).
    size_t FadedCount() const { return faded.size(); }
    bool IsFaded(const Engine::MeshRenderer& renderer) const;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Faded {
        Engine::ComponentHandle<Engine::MeshRenderer> renderer;
        Engine::MaterialId original;
        bool seen = false;
    };
    void Fade(Engine::MeshRenderer& renderer);
    void RestoreAll();

    std::vector<Faded> faded;
};

} // namespace Toolkit
