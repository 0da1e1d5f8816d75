/*
 * Carries the look of the frame as editable component fields and turns them into the
 * RenderEnvironment value that drawing uses, or fills them back from one. Enabling hands the
 * component to its scene's render system. Disabling and destruction both leave through the
 * renderSystem pointer, which nothing in this code assigns and which the befriended RenderSystem
 * can reach.
 */
#include "engine/render/SceneEnvironment.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Fields.h"

namespace Engine {

SceneEnvironment::~SceneEnvironment() {
    // The system lists its environments as raw pointers, so one destroyed while still registered
    // has to take itself out.
    if (renderSystem) renderSystem->Unregister(*this);
}

void SceneEnvironment::VisitFields(FieldVisitor& v) {
    v.Field("skyColor", skyColor);
    v.Field("fogColor", fogColor);
    v.Field("fogEnabled", fogEnabled);
    v.Field("fogStart", fogStart);
    v.Field("fogEnd", fogEnd);
    v.Field("lightDirection", lightDirection);
    v.Field("lightColor", lightColor);
    v.Field("ambientColor", ambientColor);
    v.Field("shadowOpacity", shadowOpacity);
    v.Field("drawFloor", drawFloor);
    v.Field("floorColor", floorColor);
    v.Field("floorSize", floorSize);
    v.Field("floorHeight", floorHeight);
}

RenderEnvironment SceneEnvironment::Environment() const {
    RenderEnvironment e;
    e.skyColor = skyColor;
    e.fogColor = fogColor;
    e.fogEnabled = fogEnabled;
    e.fogStart = fogStart;
    e.fogEnd = fogEnd;
    // A zero direction would light nothing; keep the default sun then.
    if (lightDirection.SqrMagnitude() > 1e-12f) e.lightDirection = lightDirection;
    e.lightColor = lightColor;
    e.ambientColor = ambientColor;
    e.shadowOpacity = shadowOpacity;
    return e;
}

// A zero light direction is stored as given; Environment() swaps in the default when read. The
// floor fields keep their values.
void SceneEnvironment::SetEnvironment(const RenderEnvironment& e) {
    skyColor = e.skyColor;
    fogColor = e.fogColor;
    fogEnabled = e.fogEnabled;
    fogStart = e.fogStart;
    fogEnd = e.fogEnd;
    lightDirection = e.lightDirection;
    lightColor = e.lightColor;
    ambientColor = e.ambientColor;
    shadowOpacity = e.shadowOpacity;
}

void SceneEnvironment::OnEnable() {
    if (RenderSystem* s = RenderSystem::Of(*this)) s->Register(*this);
}

void SceneEnvironment::OnDisable() {
    if (renderSystem) renderSystem->Unregister(*this);
}

} // namespace Engine
