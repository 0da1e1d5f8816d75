/*
 * Applies a colour theme, the ambiance, to the scene and passes it on to the objects that follow
 * it. The controller keeps copies of the special materials and the sky material, picks an ambiance
 * (the forced one, else the step for the level index), recolours the copies, writes the special
 * ones to the renderer's library by name and then raises OnAmbianceChange. The components further
 * down ask the controller for their material, mesh, particle colour or decor template, first on
 * their own and again on that event. SetupMaterials has to come before an application, because
 * recolouring looks ids up among the copies.
 */
#include "levelgen/AmbianceController.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneEnvironment.h"
#include "toolkit/random/EngineRandom.h"

namespace Wavecity {

void AmbianceController::VisitFields(Engine::FieldVisitor& v) {
    v.Field("ambiancesDef", ambiancesDef);
    v.Field("skyMatRef", skyMatRef);
}

void AmbianceController::AwakeInstance() {
    SetupMaterials();
}

void AmbianceController::SetupMaterials() {
    // Clearing ends the life of pointers handed out by GetSpecialMat, and the new copies carry
    // reference values until an ambiance is applied again.
    specialMats.clear();
    if (const AmbiancesDef* defs = ambiancesDef.Get())
        for (const SpecialMatDef& ref : defs->specialsMatRef) {
            AmbianceMaterial copy = ref.materialRef;
            // The id in the name keeps two ids that share one reference material apart in the
            // renderer: "Floor" under id "ground" becomes "Floor_ground". If an id is defined
            // twice, the later definition replaces the earlier one.
            copy.name = copy.name + "_" + ref.id;
            specialMats.insert_or_assign(ref.id, std::move(copy));
        }
    skyMat = skyMatRef;
    hasSkyMat = true;
    syncedSystem = nullptr;
    SyncRenderMaterials();
}

void AmbianceController::LateUpdate() {
    // A render system attached after the controller woke gets the copies on the next frame.
    if (IsAttached() && Engine::RenderSystem::Of(*this) != syncedSystem) SyncRenderMaterials();
}

void AmbianceController::SyncRenderMaterials() {
    Engine::RenderSystem* render = IsAttached() ? Engine::RenderSystem::Of(*this) : nullptr;
    // Stored before the null test, so that without a render system LateUpdate compares null with
    // null and does not sync again each frame.
    syncedSystem = render;
    if (!render) return;
    Engine::MaterialLibrary& library = render->Materials();
    const AmbiancesDef* defs = ambiancesDef.Get();
    for (const auto& [id, mat] : specialMats) {
        // The copy starts from the renderer's reference material of that name when it has one.
        Engine::Material copy;
        // On a first sync the library has no "Floor_ground" yet, so the settings come from
        // "Floor"; later syncs find the copy added here before.
        Engine::MaterialId existing = library.Find(mat.name);
        if (existing.IsValid()) {
            copy = library.Get(existing);
        } else if (defs) {
            for (const SpecialMatDef& ref : defs->specialsMatRef)
                if (ref.id == id)
                    if (Engine::MaterialId source = library.Find(ref.materialRef.name); source.IsValid())
                        copy = library.Get(source);
        }
        copy.name = mat.name;
        // The main texture: the one the ambiance gave by name, else the reference material's own.
        if (!mat.texture.empty()) {
            copy.mainTexture = library.Textures().Find(mat.texture);
            if (!copy.mainTexture.IsValid())
                Engine::Log::Error("special material {} names unknown texture {}", id, mat.texture);
        } else if (defs) {
            // An existing copy may still hold the texture of an earlier ambiance, so the main
            // texture is taken from the reference material again.
            for (const SpecialMatDef& ref : defs->specialsMatRef)
                if (ref.id == id) {
                    if (Engine::MaterialId source = library.Find(ref.materialRef.name); source.IsValid())
                        copy.mainTexture = library.Get(source).mainTexture;
                    break;
                }
        }
        copy.color = mat.color;
        // The keyword decides whose emission counts: without it the renderer material keeps its
        // own value and mat.emission is ignored.
        copy.emission = mat.IsKeywordEnabled("_EMISSION") ? mat.emission : copy.emission;
        for (const auto& param : mat.colors)
            copy.SetColor(param.name, param.value);
        library.Add(std::move(copy));
    }
}

AmbianceMaterial* AmbianceController::GetSpecialMat(std::string_view id) {
    auto it = specialMats.find(id);
    return it == specialMats.end() ? nullptr : &it->second;
}

std::string AmbianceController::GetSpecialMesh(std::string_view id) const {
    // An entry of the current ambiance wins even when its mesh name is empty, which lets an
    // ambiance hide an object that has a default mesh.
    if (currentAmbiance)
        if (const SpecialMeshDef* m = currentAmbiance->GetSpecialMesh(id)) return m->sharedMesh;
    if (const AmbiancesDef* defs = ambiancesDef.Get())
        for (const SpecialMeshDef& m : defs->defaultMeshes)
            if (m.id == id) return m.sharedMesh;
    return {};
}

// The index and fire flag passed on are the current ones, so the reload has to be forced or
// SetAmbianceIndex would return early. When forcedAmbiance resolves to null, the choice goes back
// to the level's step.
void AmbianceController::ForceAmbiance(const AmbianceDef* amb) {
    forcedAmbiance = Engine::AssetRef<AmbianceDef>(amb);
    SetAmbianceIndex(currentAmbianceIdx, currentlyOnFire, true);
}

void AmbianceController::SetAmbianceIndex(int32_t index, bool onFire, bool forceReload) {
    // The stored values start as 0 and false, so a first call with index 0 and no fire applies
    // nothing unless forceReload is set.
    if (!forceReload && index == currentAmbianceIdx && onFire == currentlyOnFire) return;
    // Recorded even while an ambiance is forced or when no step is found, so a later reload uses
    // the latest index. If nothing resolves below, the previous look stays.
    currentAmbianceIdx = index;
    currentlyOnFire = onFire;
    const AmbianceDef* amb = forcedAmbiance.Get();
    if (!amb)
        if (const AmbiancesDef* defs = ambiancesDef.Get())
            if (const AmbianceStep* step = defs->GetAmbianceStepForLevel(index)) amb = step->ambiance.Get();
    if (amb) Apply(*amb, onFire);
}

// Leaves the forced ambiance, the index and the fire flag as they are. A later SetAmbianceIndex
// with unchanged values therefore keeps this preview unless it forces a reload.
void AmbianceController::TryAmbiance(const AmbianceDef& ambianceDef, bool onFire) {
    Apply(ambianceDef, onFire);
}

void AmbianceController::Apply(const AmbianceDef& def, bool fire) {
    // A plain pointer is kept, so def has to outlive its time as the current ambiance. It is set
    // before the event because listeners read it through CurrentAmbiance().
    currentAmbiance = &def;
    // Without a fire variant the base look is used on fire too. Only colours and material textures
    // come from the variant; meshes, decor and goo are read from the base.
    const AmbianceDef& look = (fire && def.fireAmbiance) ? *def.fireAmbiance : def;
    environment.fogColor = look.fogColor;
    Recolor(look);
    if (AmbianceMaterial* sky = SkyMat()) {
        sky->SetColor("_SkyColor1", look.skyColor1);
        sky->SetColor("_SkyColor2", look.skyColor2);
        sky->SetColor("_SkyColor3", look.skyColor3);
        // The frame has one sky colour: the middle of the gradient.
        environment.skyColor = look.skyColor2;
    }
    // A detached controller still updates its own copies and environment, and just skips the
    // scene's component.
    if (IsAttached())
        if (auto* scene = GetComponent<Engine::SceneEnvironment>()) {
            scene->fogColor = environment.fogColor;
            scene->skyColor = environment.skyColor;
            // What lies below the level (seen through its gaps) is the look's water.
            if (const SpecialColorDef* water = look.GetSpecialColor("water")) scene->floorColor = water->color;
        }
    // Follows Recolor, whose results it copies, and precedes the event, so that listeners assign
    // names whose renderer materials are already up to date.
    SyncRenderMaterials();
    OnAmbianceChange.Raise();
}

void AmbianceController::Recolor(const AmbianceDef& look) {
    const AmbiancesDef* defs = ambiancesDef.Get();
    // Materials whose id this look does not list are not reset: they keep the values from the last
    // look that did.
    for (const SpecialColorDef& sc : look.specialColors) {
        AmbianceMaterial* mat = GetSpecialMat(sc.id);
        if (!mat) {
            Engine::Log::Error(
                "Ambiance {0} is trying to set undefined special material {1}. Please check ambiance "
                "or define it in AmbianceController ",
                look.Id(), sc.id);
            continue;
        }
        mat->color = sc.color;
        // Each named parameter is tested first because SetColor and SetTexture would add a missing
        // one, and the reference material decides which parameters it has.
        if (mat->HasColor("_TintColor")) mat->SetColor("_TintColor", sc.color);
        if (mat->HasColor("_ColorAdd")) mat->SetColor("_ColorAdd", sc.colorAdd);
        if (mat->HasColor("_EmissionColor")) {
            // SyncRenderMaterials passes mat.emission on only with this keyword enabled.
            mat->EnableKeyword("_EMISSION");
            mat->SetColor("_EmissionColor", sc.colorEmission);
            mat->emission = sc.colorEmission;
        }
        if (mat->HasTexture("_BumpMap")) mat->SetTexture("_BumpMap", sc.normalMap);
        if (!sc.texture.empty()) {
            mat->texture = sc.texture;
        } else if (defs) {
            // With no texture of its own, the entry returns the material to its reference texture,
            // so that one from an earlier ambiance does not linger.
            for (const SpecialMatDef& ref : defs->specialsMatRef)
                if (ref.id == sc.id) {
                    mat->texture = ref.materialRef.texture;
                    break;
                }
        }
    }
}

// ---- components that follow the ambiance

void AmbianceSpecialBase::VisitFields(Engine::FieldVisitor& v) {
    v.Field("autoApply", autoApply);
    v.Field("reapplyOnAmbianceChange", reapplyOnAmbianceChange);
}

AmbianceController* AmbianceSpecialBase::Controller() const {
    // The scene search is the fallback for when no instance is registered. The result can still be
    // null, and callers test for it.
    if (AmbianceController* c = AmbianceController::Instance()) return c;
    return IsAttached() ? GetScene().FindComponent<AmbianceController>(true) : nullptr;
}

void AmbianceSpecialBase::Start() {
    // Takes the look already in place, since the event may have been raised before this object
    // started. The two flags are independent: with autoApply off, the object still follows later
    // changes.
    if (autoApply) Apply();
    if (reapplyOnAmbianceChange)
        if (AmbianceController* c = Controller()) c->OnAmbianceChange.Subscribe(this, [this] { Apply(); });
}

void AmbianceSpecialColor::VisitFields(Engine::FieldVisitor& v) {
    AmbianceSpecialBase::VisitFields(v);
    v.Field("id", id);
    v.Field("matIdx", matIdx);
}

// The look of an object is its MeshRenderer, with one material slot (index 0).

void AmbianceSpecialColor::Apply() {
    auto* look = GetComponent<Engine::MeshRenderer>();
    if (!look) return;
    AmbianceController* c = Controller();
    // The link to the controller's copy is its name alone, so later recolouring reaches the object
    // through the renderer's material.
    const AmbianceMaterial* mat = c ? c->GetSpecialMat(id) : nullptr;
    if (!mat) {
        Engine::Log::Error("AmbianceSpecialColor failed to find special material id {0}", id);
        return;
    }
    // The only slot a look has is 0; another index is invalid data and changes nothing.
    if (matIdx != 0) return;
    look->SetMaterial(mat->name);
    look->material = mat->name;
    // Reached only on success; after a missing id or a bad index it still names the previous
    // material.
    applied = id;
}

void AmbianceSpecialColorArray::Apply() {
    auto* look = GetComponent<Engine::MeshRenderer>();
    if (!look) return;
    AmbianceController* c = Controller();
    // Overrides collect here and reach the renderer after the loop, so a missing id leaves the
    // object unchanged. Slot 0 starts with the present material, and the last override for it
    // wins.
    std::vector<std::string> slots{look->material};
    for (const MaterialOverride& o : ids) {
        const AmbianceMaterial* mat = c ? c->GetSpecialMat(o.specialMatId) : nullptr;
        if (!mat) {
            Engine::Log::Error("AmbianceSpecialColorArray failed to find special material id {0}", o.specialMatId);
            return;
        }
        // A bad index is logged and skipped while the other overrides still count: index 1 reports
        // a maximum of 0.
        if (o.rendererIdx >= 0 && size_t(o.rendererIdx) < slots.size())
            slots[size_t(o.rendererIdx)] = mat->name;
        else
            Engine::Log::Error(
                "AmbianceSpecialColorArray failed to set material at index {0}, renderer max index is {1}",
                o.rendererIdx, int(slots.size()) - 1);
    }
    look->SetMaterial(slots[0]);
    look->material = slots[0];
}

void AmbianceSpecialGooMat::Apply() {
    auto* look = GetComponent<Engine::MeshRenderer>();
    AmbianceController* c = Controller();
    if (!look || !c || !c->CurrentAmbiance()) return;
    // The goo look is the base ambiance's, also under the on-fire look.
    const AmbianceMaterial& goo = c->CurrentAmbiance()->gooRenderingMat;
    look->SetMaterial(goo.name);
    look->material = goo.name;
}

void AmbianceSpecialMesh::Apply() {
    auto* look = GetComponent<Engine::MeshRenderer>();
    if (!look) return;
    AmbianceController* c = Controller();
    // A missing controller gives an empty name too, and hides the object. Visibility is set both
    // ways, so an object hidden by one ambiance returns with the next that has a mesh.
    const std::string mesh = c ? c->GetSpecialMesh(id) : std::string();
    // No mesh: nothing to show.
    look->SetVisible(!mesh.empty());
    if (!mesh.empty()) look->SetMesh(mesh);
}

// ---- particles that follow the ambiance

void AmbiantParticleColor::Start() {
    part = Engine::HandleOf(GetComponent<Engine::ParticleEmitter>());
    AmbianceController* c = AmbianceController::Instance();
    if (!c) c = GetScene().FindComponent<AmbianceController>(true);
    if (c) c->OnAmbianceChange.Subscribe(this, [this] { OnAmbianceChanged(); });
    // Called directly once, for an ambiance applied before this subscription.
    OnAmbianceChanged();
}

void AmbiantParticleColor::OnAmbianceChanged() {
    Engine::ParticleEmitter* emitter = part.Get();
    AmbianceController* c = AmbianceController::Instance();
    if (!c && IsAttached()) c = GetScene().FindComponent<AmbianceController>(true);
    if (!emitter || !c || !c->CurrentAmbiance()) return;
    const SpecialColorDef* sc = c->CurrentAmbiance()->GetSpecialColor(id);
    if (!sc) return;
    // The field and the running system both, so live particles and a later ApplySettings agree.
    emitter->startColor = sc->color;
    emitter->System().Settings().startColor = sc->color;
}

// ---- decor templates of the ambiance

void AmbiancePrefabSpawner::Awake() {
    // There is no scene search here: without a registered instance the spawner returns before
    // subscribing.
    AmbianceController* c = AmbianceController::Instance();
    if (!c) return;
    c->OnAmbianceChange.Subscribe(this, [this] { OnAmbianceChanged(); });
    OnAmbianceChanged();
}

void AmbiancePrefabSpawner::OnAmbianceChanged() {
    AmbianceController* c = AmbianceController::Instance();
    if (!c || !c->CurrentAmbiance()) return;
    const SpecialPrefabDef* sp = c->CurrentAmbiance()->GetSpecialPrefab(prefabId);
    // An ambiance without this id leaves the present decor standing, because the return comes
    // before Clean().
    if (!sp) return;
    // Keeps the object and its random position when the template is unchanged. If the instance is
    // gone, the same template is spawned again.
    if (instance.Get() && sp->prefab == prefab) return;
    Clean();
    // Set before Spawn() because GetPrefab() answers from this field.
    prefab = sp->prefab;
    // One draw serves all three axes, so the point lies on the straight line between the offsets:
    // from (0,0,0) to (4,0,2), 0.5 gives (2,0,1).
    const float t = Toolkit::EngineRandom::MinMax(0.0f, 1.0f);
    Spawn();
    if (Engine::SceneObject* copy = instance.Get())
        copy->GetTransform().SetLocalPosition(sp->offsetMin + (sp->offsetMax - sp->offsetMin) * t);
}

} // namespace Wavecity
