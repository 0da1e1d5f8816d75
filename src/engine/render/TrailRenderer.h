#pragma once
// A ribbon behind its object (projectiles, dashes): the object's recent world positions, each kept
// `time` seconds, narrowing from `width` to `endWidth` and fading from `startColor` to `endColor`.
//
//     { "type": "TrailRenderer", "time": 0.25, "width": 0.2, "startColor": "#9fe8ff",
//       "endColor": "#9fe8ff00" }
//
// Enabling the component clears the old points, so a pooled projectile taken again draws no streak
// from where it was. The ring of points is sized once; it follows the object in LateUpdate on scaled
// time.
#include "engine/math/Color.h"
#include "engine/render/Trail.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Engine {

class RenderSystem;

class TrailRenderer : public Component {
    WAVECITY_COMPONENT(TrailRenderer)
public:
    float time = 0.3f;
    float width = 0.25f;
    float endWidth = 0;
    float minVertexDistance = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    int32_t maxPoints = 64;
    bool additive = true;
    bool emitting = true;

    ~TrailRenderer() override;
    void VisitFields(FieldVisitor& v) override;

    // While emitting the trail follows the object; stopped, it only fades.
    void SetEmitting(bool on);
    bool IsEmitting() const { return emitting; }
    void Clear();
    // Copies the fields into the trail (its ring of points too: not for every frame).
    void ApplySettings();
    // How long points stay, changed in place (a finished projectile fades its ribbon): no reallocation.
    void SetTime(float seconds) {
        time = seconds;
        trail.Settings().lifetime = seconds;
    }
    // Width and colour at the head, changed in place the same way (a trail that follows its owner's
    // size and tint every frame).
    void SetWidth(float w) {
        width = w;
        trail.Settings().startWidth = w;
    }
    void SetStartColor(Color c) {
        startColor = c;
        trail.Settings().startColor = c;
    }
    const Engine::Trail& GetTrail() const { return trail; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class RenderSystem;
    static constexpr uint32_t kNotRegistered = UINT32_MAX;

    Engine::Trail trail;
    RenderSystem* renderSystem = nullptr;
    uint32_t slot = kNotRegistered;
};

} // namespace Engine
