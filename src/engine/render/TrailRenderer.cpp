/*
 * Feeds the object's position to a Trail once per LateUpdate and asks the render system to list
 * the component while it is enabled. The public fields hold the configuration, and a direct write
 * to one reaches the trail at the next ApplySettings, except `emitting`, which is copied every
 * frame.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"

namespace Engine {

TrailRenderer::~TrailRenderer() {
    if (renderSystem) renderSystem->Unregister(*this);
}

void TrailRenderer::VisitFields(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("width", width);
    v.Field("endWidth", endWidth);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("maxPoints", maxPoints);
    v.Field("additive", additive);
    v.Field("emitting", emitting);
}

void TrailRenderer::ApplySettings() {
    TrailSettings s;
    s.lifetime = time;
    s.minVertexDistance = minVertexDistance;
    s.startWidth = width;
    s.endWidth = endWidth;
    s.startColor = startColor;
    s.endColor = endColor;
    s.maxPoints = maxPoints;
    s.additive = additive;
    // Replaces the whole trail, so the points laid so far are lost; `emitting` is not part of
    // TrailSettings and has to be set again afterwards.
    trail = Engine::Trail(s);
    trail.emitting = emitting;
}

void TrailRenderer::Awake() {
    ApplySettings();
}

void TrailRenderer::OnEnable() {
    trail.Clear();
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Register(*this);
}

void TrailRenderer::OnDisable() {
    if (renderSystem) renderSystem->Unregister(*this);
}

void TrailRenderer::SetEmitting(bool on) {
    emitting = on;
    trail.emitting = on;
}

void TrailRenderer::Clear() {
    trail.Clear();
}

void TrailRenderer::LateUpdate() {
    // `emitting` is a public field that can be written without SetEmitting, so it is copied before
    // the update that depends on it.
    trail.emitting = emitting;
    trail.Update(GetTransform().Position(), GetTime().DeltaTime());
}

} // namespace Engine
