#pragma once
// The colour theme of a level (an ambiance) and the progression of ambiances along the levels.
#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Wavecity {

class AmbianceController;

// A material as the ambiance sees it: a name, colours and named colour parameters. Reference
// materials are authored this way; the controller owns its copies of them.
struct AmbianceMaterial {
    std::string name;
    Engine::Color color = Engine::Color::White();
    Engine::Color emission = Engine::Color::Black();
    bool unlit = false;
    // The main texture's name; empty for none.
    std::string texture;
    // Named colour parameters the material has ("_ColorAdd", "_EmissionColor", "_TintColor", ...).
    struct ColorParam {
        std::string name;
        Engine::Color value;
        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("name", name);
            v.Field("value", value);
        }
    };
    std::vector<ColorParam> colors;
    // Named texture slots ("_BumpMap"); the value is a texture name.
    struct TextureParam {
        std::string name;
        std::string value;
        void VisitFields(Engine::FieldVisitor& v) {
            v.Field("name", name);
            v.Field("value", value);
        }
    };
    std::vector<TextureParam> textures;
    // Shader keywords switched on.
    std::vector<std::string> keywords;

    bool HasColor(std::string_view param) const;
    void SetColor(std::string_view param, Engine::Color value);
    Engine::Color GetColor(std::string_view param, Engine::Color fallback = Engine::Color::White()) const;
    bool HasTexture(std::string_view param) const;
    void SetTexture(std::string_view param, std::string value);
    void EnableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    void VisitFields(Engine::FieldVisitor& v);
};

struct SpecialColorDef {
    std::string id;
    Engine::Color color = Engine::Color::White();
    Engine::Color colorAdd = Engine::Color::Black();
    Engine::Color colorEmission = Engine::Color::Black();
    // Texture names; empty for none.
    std::string texture;
    std::string normalMap;
    void VisitFields(Engine::FieldVisitor& v);
};

struct SpecialPrefabDef {
    std::string id;
    Engine::TemplateRef prefab;
    Engine::Vector3 offsetMin;
    Engine::Vector3 offsetMax;
    void VisitFields(Engine::FieldVisitor& v);
};

struct SpecialMeshDef {
    std::string id;
    // A mesh name of the renderer's library; empty for none.
    std::string sharedMesh;
    void VisitFields(Engine::FieldVisitor& v);
};

class AmbianceDef : public Engine::Asset {
public:
    WAVECITY_ASSET(AmbianceDef)

    std::string thumbnail;
    Engine::Color skyColor1 = Engine::Color::White();
    Engine::Color skyColor2 = Engine::Color::White();
    Engine::Color skyColor3 = Engine::Color::White();
    Engine::Color fogColor = Engine::Color::White();
    AmbianceMaterial gooRenderingMat;
    std::vector<SpecialColorDef> specialColors;
    std::vector<SpecialPrefabDef> specialPrefabs;
    std::vector<SpecialMeshDef> specialMeshes;
    Engine::AssetRef<AmbianceDef> fireAmbiance;

    // The first entry with that id (exact comparison), or null.
    const SpecialColorDef* GetSpecialColor(std::string_view id) const;
    const SpecialPrefabDef* GetSpecialPrefab(std::string_view id) const;
    const SpecialMeshDef* GetSpecialMesh(std::string_view id) const;
    // Previews on the scene's controller.
    void Try(AmbianceController& controller) const;
    void TryFire(AmbianceController& controller) const;

    void VisitFields(Engine::FieldVisitor& v) override;
};

struct AmbianceStep {
    int32_t levelCount = 1;
    Engine::AssetRef<AmbianceDef> ambiance;
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("levelCount", levelCount);
        v.Field("ambiance", ambiance);
    }
};

struct AmbianceProgression {
    // The step at which the progression starts over after its last step.
    int32_t loopIndexStart = 0;
    std::vector<AmbianceStep> steps;

    int32_t NextAmbianceStepId(int32_t stepIdToIncrement) const;
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("loopIndexStart", loopIndexStart);
        v.Field("steps", steps);
    }
    // Every level index must fall in some step.
    void Validate(Engine::FieldValidation& v) const;
};

struct SpecialMatDef {
    std::string id;
    AmbianceMaterial materialRef;
    void VisitFields(Engine::FieldVisitor& v) {
        v.Field("id", id);
        v.Field("materialRef", materialRef);
    }
};

struct AmbianceStepIndex {
    int32_t stepIndex = 0;
    int32_t levelInStep = 0;
    int32_t stepsPassed = 0;
    bool operator==(const AmbianceStepIndex&) const = default;
};

class AmbiancesDef : public Engine::Asset {
public:
    WAVECITY_ASSET(AmbiancesDef)

    AmbianceProgression ambianceProgressionSimple;
    std::vector<SpecialMatDef> specialsMatRef;
    std::vector<SpecialMeshDef> defaultMeshes;

    const AmbianceProgression& GetAmbianceProgression() const { return ambianceProgressionSimple; }
    std::vector<const AmbianceDef*> GetAmbiancesList() const;
    static AmbianceStepIndex GetAmbianceStepIndexForLevel(int32_t level,
                                                          const AmbianceProgression& progression);
    // Null when the progression has no step.
    const AmbianceStep* GetAmbianceStepForLevel(int32_t level) const;

    void VisitFields(Engine::FieldVisitor& v) override;
};

} // namespace Wavecity
