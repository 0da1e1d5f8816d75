#pragma once
// One building of a city template, its levels and its look. A building not started shows its
// locked look (a pale ghost of its body); while it is paid for, its body rises from the ground in
// the partial look up to the fraction paid; built, it stands in its final look. Furniture under it
// (roofs, signs, cranes) shows at the levels it is authored for.
//
//     { "type": "Building", "id": "lighthouse", "buildOrder": 3, "levels": [ { "upgradeCost": 120 } ],
//       "renderer": "Body", "finalMat": "level.wall", "partialMat": "city.partial",
//       "lockedMat": "city.locked", "fillDelay": 0.6 }
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Engine {
class MeshRenderer;
}

namespace Wavecity::CityBuilding {

class City;

struct BuildingLevel {
    // City coins that take the building from this level to the next.
    int32_t upgradeCost = 0;
    void VisitFields(Engine::FieldVisitor& v) { v.Field("upgradeCost", upgradeCost); }
    void Validate(Engine::FieldValidation& v) const {
        if (upgradeCost <= 0) v.Fail("upgradeCost", "a level must cost at least one city coin");
    }
};

// Decoration under a building, shown from levelMin to levelMax (both included).
class Furniture : public Engine::Component {
    WAVECITY_COMPONENT(Furniture)
public:
    int32_t levelMin = 1;
    int32_t levelMax = std::numeric_limits<int32_t>::max();
    bool ShownAt(int32_t level) const { return levelMin <= level && level <= levelMax; }
    void VisitFields(Engine::FieldVisitor& v) override;
};

enum class BuildingLook { Locked, Partial, Final };

class Building : public Engine::Component {
    WAVECITY_COMPONENT(Building)
public:
    std::string id;
    int32_t buildOrder = 0;
    std::vector<BuildingLevel> levels;
    // Seconds for the fill to run from empty to full.
    float fillDelay = 0.5f;
    Engine::ComponentHandle<Engine::MeshRenderer> renderer;
    std::string finalMat;
    std::string partialMat;
    std::string lockedMat;
    // Played at the building when it levels up (an effect template), at this horizontal scale.
    Engine::TemplateRef upgradeFx;
    Engine::Vector2 fxScale{1, 1};

    // Requests of the building's controls, answered by the city controller.
    Engine::Event<> onTryUpgrade;
    Engine::Event<> onForceUpgrade;
    Engine::Event<> onSelect;

    void PayUpgrade() { onTryUpgrade.Raise(); }
    void ForceUpgrade() { onForceUpgrade.Raise(); }
    void Select() { onSelect.Raise(); }

    // Applies a saved level and the fraction paid towards the next one (1: built, 0 or less: locked).
    void UpdateState(int32_t level, float ratio);
    void SetLevel(int32_t level);
    // Shows (or hides) the level decoration; the city scene shows it when it builds a city.
    void ToggleVisibility(bool visible);
    void OnUpgrade();
    // Where the price label sits: the top of the body.
    Engine::Vector3 GetTopCenter();
    bool Finished() const { return fillTarget >= 1; }
    City* GetCity();

    // ---- the look, for the scene and the tests
    BuildingLook Look() const { return look; }
    float FillValue() const { return fillValue; }
    float FillTarget() const { return fillTarget; }
    int32_t CurrentLevel() const { return currentLevel; }
    bool Visible() const { return visible; }
    const std::vector<Furniture*>& AllFurnitures();
    // Advances the fill by `delta` seconds (the frame's update does it with the frame's time).
    void StepFill(float delta);

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void SetFillValue(float value);
    // The body's material and height from the look and the fill.
    void ShowFill();
    void ApplyMaterial(const std::string& material);
    Engine::ComponentHandle<City> city;
    std::vector<Furniture*> furnitures;
    bool furnituresGathered = false;
    bool visible = false;
    BuildingLook look = BuildingLook::Locked;
    float fillTarget = -1;
    float fillValue = 0;
    float currentSpeed = std::numeric_limits<float>::max();
    bool firstUpdate = true;
    int32_t currentLevel = 0;
    // The body's authored height and place, from which the partial look rises.
    Engine::Vector3 bodyScale{1, 1, 1};
    Engine::Vector3 bodyPosition{0, 0, 0};
    bool bodyKnown = false;
};

} // namespace Wavecity::CityBuilding
