#pragma once
// Where the city of the playing world is shown behind the menu: an object of the game scene, far
// from the run's level, with its own camera. Showing it makes its camera the one that draws (the
// run's camera rests until it hides again); browsing to another world slides the old city out and
// the new one in. It owns the session's city controller and answers the application controller's
// questions about completed cities.
//
// Paid coins fly as bills (SentPickup, pooled) from a fixed point to the building.
#include "city/CityBuildingController.h"
#include "engine/assets/Asset.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "meta/CityWorlds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class AssetDatabase;
class CameraComponent;
class ObjectTemplate;
} // namespace Engine

namespace Wavecity {
class AppController;
}

namespace Wavecity::CityBuilding {

struct CityBuildingDef;

class CityBuildingScene : public Engine::Component, public ICityWorlds {
    WAVECITY_COMPONENT(CityBuildingScene)
public:
    Engine::ObjectHandle cityContainer;
    Engine::ComponentHandle<Engine::CameraComponent> camera;
    Engine::ObjectHandle spawnBillsPos;
    Engine::TemplateRef sentPickup;
    // Seconds of a slide from one world's city to the next, and the offset the cities slide by.
    float moveDuration = 0.6f;
    Engine::Vector3 moveDelta{80, 0, 0};
    Engine::AssetRef<CityBuildingDef> def;

    ~CityBuildingScene() override;
    // Makes the city controller for `app` and lets it decide the worlds; the scene starts hidden.
    void Setup(AppController& app, Engine::AssetDatabase& assets);
    // A level's city template (by the level's `city`), null when there is none; and its city id.
    const Engine::ObjectTemplate* CityTemplate(const std::string& templateId) const;
    std::string CityIdOf(const std::string& templateId) const;
    CityBuildingController* Controller() const { return controller.get(); }
    AppController* App() const;

    void Show(bool unlocked);
    void Hide();
    bool IsShown() const;
    void SendBill(const Engine::Vector3& target);
    bool Sliding() const { return slide.active; }
    int64_t CurrentIdx() const { return currentIdx; }
    // Bills in flight.
    int32_t BillsFlying() const;

    // ICityWorlds
    bool CitiesDecideWorlds() override;
    bool IsCityCompleted(const std::string& cityTemplate) override;
    void CompleteCity(const std::string& cityTemplate, bool notify) override;
    CityProgress GetCityProgress(const std::string& cityTemplate) override;

    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void CreateCity(bool unlocked);
    void DestroyCity(Engine::ObjectHandle& city);
    void RestRunCamera(bool rest);
    struct Slide {
        bool active = false;
        float elapsed = 0;
        Engine::ObjectHandle oldCity;
        Engine::Vector3 oldFrom, oldTo, newFrom, newTo;
    };
    Engine::ComponentHandle<AppController> app;
    Engine::AssetDatabase* assets = nullptr;
    std::unique_ptr<CityBuildingController> controller;
    Engine::ObjectHandle currentCity;
    std::vector<Engine::ObjectHandle> prevCities;
    int64_t currentIdx = -1;
    Slide slide;
    Engine::ComponentHandle<Engine::CameraComponent> restingCamera;
};

// A bill flying from the spawn point to a building, swaying sideways along the way.
class SentPickup : public Engine::Component {
    WAVECITY_COMPONENT(SentPickup)
public:
    float moveDuration = 0.5f;
    Engine::AnimationCurve curve;
    float deltaMax = 1.5f;

    void SendToPos(const Engine::Vector3& initPos, const Engine::Vector3& targetPos);
    bool Flying() const { return flying; }
    void VisitFields(Engine::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    Engine::Vector3 initPos, targetPos, deltaDir;
    double startTime = 0;
    bool flying = false;
};

} // namespace Wavecity::CityBuilding
