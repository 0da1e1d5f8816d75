#pragma once
// The scene's ambiance: owns its copies of the special materials and of the sky material, applies an
// ambiance to them (fog, sky colours, special colours) and tells the components that follow the
// ambiance to take its look again. One per scene.
#include "engine/core/Event.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "levelgen/AmbianceDef.h"
#include "toolkit/features/UniqueInstance.h"
#include "toolkit/pooling/GenericPrefabSpawner.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class ParticleEmitter;
}

namespace Wavecity {

class AmbianceController : public Toolkit::UniqueInstance<AmbianceController> {
    WAVECITY_COMPONENT(AmbianceController)
public:
    Engine::AssetRef<AmbiancesDef> ambiancesDef;
    // The reference sky material; its colours "_SkyColor1..3" are the sky's gradient.
    AmbianceMaterial skyMatRef;

    Engine::AssetRef<AmbianceDef> forcedAmbiance;
    int32_t currentAmbianceIdx = 0;
    bool currentlyOnFire = false;
    Engine::Event<> OnAmbianceChange;

    // The ambiance last applied (the base one, never its fire variant); null before the first.
    const AmbianceDef* CurrentAmbiance() const { return currentAmbiance; }
    // The controller's own copies.
    AmbianceMaterial* SkyMat() { return hasSkyMat ? &skyMat : nullptr; }
    const std::map<std::string, AmbianceMaterial, std::less<>>& SpecialMats() const { return specialMats; }
    // Null when no special material has that id.
    AmbianceMaterial* GetSpecialMat(std::string_view id);
    // The mesh name for an id: the current ambiance's entry, else the default one, else empty.
    std::string GetSpecialMesh(std::string_view id) const;

    void ForceAmbiance(const AmbianceDef* amb);
    void SetAmbianceIndex(int32_t index, bool onFire, bool forceReload);
    void TryAmbiance(const AmbianceDef& ambianceDef, bool onFire);

    // The frame environment of the current look (sky and fog), for the renderer.
    const Engine::RenderEnvironment& Environment() const { return environment; }
    Engine::Color FogColor() const { return environment.fogColor; }

    // Makes the material copies; done when the controller wakes (and again when its definition is
    // replaced in code).
    void SetupMaterials();
    // Puts the copies, as last recoloured, into the scene's renderer materials under their names, so
    // that every MeshRenderer given a copy's name shows it. Done at each application and when a
    // render system appears.
    void SyncRenderMaterials();

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void AwakeInstance() override;
    void LateUpdate() override;

private:
    void Apply(const AmbianceDef& def, bool fire);
    void Recolor(const AmbianceDef& look);

    const AmbianceDef* currentAmbiance = nullptr;
    std::map<std::string, AmbianceMaterial, std::less<>> specialMats;
    AmbianceMaterial skyMat;
    bool hasSkyMat = false;
    Engine::RenderEnvironment environment;
    const void* syncedSystem = nullptr;
};

// The base of components that take the current ambiance's look when they start and whenever the
// ambiance changes (and when a pool hands their object out again).
class AmbianceSpecialBase : public Engine::Component, public Toolkit::PooledObjectListener {
public:
    bool autoApply = true;
    bool reapplyOnAmbianceChange = true;

    virtual void Apply() {}
    // Pool hooks.
    void OnReset() override {
        if (autoApply) Apply();
    }
    void OnRelease() override {}

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    AmbianceController* Controller() const;
};

// Gives its object's look the special material of an id (the floor of a section is "ground").
class AmbianceSpecialColor : public AmbianceSpecialBase {
    WAVECITY_COMPONENT(AmbianceSpecialColor)
public:
    std::string id;
    int32_t matIdx = 0;

    void Apply() override;
    // The special material last given to the renderer slot; empty before.
    const std::string& AppliedMaterial() const { return applied; }
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    std::string applied;
};

// Special materials for several material slots of its object's look.
class AmbianceSpecialColorArray : public AmbianceSpecialBase {
    WAVECITY_COMPONENT(AmbianceSpecialColorArray)
public:
    struct MaterialOverride {
        int32_t rendererIdx = 0;
        std::string specialMatId;
        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("rendererIdx", rendererIdx);
            v.Field("specialMatId", specialMatId);
        }
    };
    std::vector<MaterialOverride> ids;

    void Apply() override;
    void VisitFields(Engine::FieldVisitor& v) override {
        AmbianceSpecialBase::VisitFields(v);
        v.Field("ids", ids);
    }
};

// The goo material of the current ambiance.
class AmbianceSpecialGooMat : public AmbianceSpecialBase {
    WAVECITY_COMPONENT(AmbianceSpecialGooMat)
public:
    void Apply() override;
};

// The mesh of an id in the current ambiance.
class AmbianceSpecialMesh : public AmbianceSpecialBase {
    WAVECITY_COMPONENT(AmbianceSpecialMesh)
public:
    std::string id;
    void Apply() override;
    void VisitFields(Engine::FieldVisitor& v) override {
        AmbianceSpecialBase::VisitFields(v);
        v.Field("id", id);
    }
};

// Gives the particle system on its object the colour of the current ambiance's special colour `id`
// as its constant start colour (harbour spray, dune dust), when it starts and at every change of
// ambiance. An ambiance without that id leaves the colour as it was. The base ambiance counts, also
// under the on-fire look.
class AmbiantParticleColor : public Engine::Component {
    WAVECITY_COMPONENT(AmbiantParticleColor)
public:
    std::string id;
    // Found on its own object when it starts.
    Engine::ComponentHandle<Engine::ParticleEmitter> part;

    void OnAmbianceChanged();
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("id", id); }

protected:
    void Start() override;
};

// A decor template chosen by the ambiance: the current ambiance's template of `prefabId`, placed at a
// random point between its two offsets. Unlike other spawners it spawns nothing at creation.
class AmbiancePrefabSpawner : public Toolkit::GenericPrefabSpawner {
    WAVECITY_COMPONENT(AmbiancePrefabSpawner)
public:
    std::string prefabId;
    // The template in use.
    Engine::TemplateRef prefab;

    const Engine::ObjectTemplate* GetPrefab() override { return prefab.Get(); }
    void OnAmbianceChanged();
    void VisitFields(Engine::FieldVisitor& v) override { v.Field("prefabId", prefabId); }

protected:
    void Awake() override;
};

} // namespace Wavecity
