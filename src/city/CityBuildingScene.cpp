/*
 * Shows the city of the level being played, slides between cities when that level changes, and
 * answers the application's questions about cities by template id. Setup must come first: it
 * builds the controller, wires its events and leaves the scene hidden. Show then rests the run's
 * camera and has the controller create the city, while Update moves an old and a new city side by
 * side until the old one is destroyed. Pooled bills fly on their own from a spawn point to a
 * target and return to the pool on arrival.
 */
#include "city/CityBuildingScene.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/CityBuildingController.h"
#include "city/CityBuildingDef.h"
#include "city/CityProgress.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Clock.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "gamecore/defs/LevelDef.h"
#include "meta/AppController.h"
#include "meta/AppInventoryController.h"
#include "meta/SavedDataController.h"
#include "publisher/IPublisherKit.h"
#include "publisher/MetaServices.h"
#include "run/CoreController.h"
#include "toolkit/pooling/PoolsManager.h"
#include "toolkit/random/EngineRandom.h"

#include <algorithm>

namespace Wavecity::CityBuilding {

CityBuildingScene::~CityBuildingScene() = default;

AppController* CityBuildingScene::App() const {
    return app.Get();
}

void CityBuildingScene::VisitFields(Engine::FieldVisitor& v) {
    v.Field("cityContainer", cityContainer);
    v.Field("camera", camera);
    v.Field("spawnBillsPos", spawnBillsPos);
    v.Field("sentPickup", sentPickup);
    v.Field("moveDuration", moveDuration);
    v.Field("moveDelta", moveDelta);
    v.Field("def", def);
}

// An empty id or a template that fails to load gives null, the latter with a logged error, so
// callers treat both as having no city.
const Engine::ObjectTemplate* CityBuildingScene::CityTemplate(const std::string& templateId) const {
    if (!assets || templateId.empty()) return nullptr;
    try {
        return &assets->GetTemplate(templateId);
    } catch (const Engine::AssetError& e) {
        Engine::Log::Error("{}", e.what());
        return nullptr;
    }
}

std::string CityBuildingScene::CityIdOf(const std::string& templateId) const {
    const Engine::ObjectTemplate* city = CityTemplate(templateId);
    return city ? city->Name() : std::string();
}

void CityBuildingScene::Setup(AppController& a, Engine::AssetDatabase& database) {
    app = Engine::HandleOf(&a);
    assets = &database;
    CityBuildingContext context;
    context.saved = a.savedDataController.Get();
    context.inventory = a.appInventoryController.Get();
    context.def = def.Get();
    const Engine::ComponentHandle<CoreController> core = a.coreGame;
    // Evaluated at each Init rather than once here, so the city follows the level being played.
    // The handle yields null if the core controller is gone.
    context.playingCity = [this, core]() -> const Engine::ObjectTemplate* {
        const CoreController* c = core.Get();
        return c && c->CurrentLevelDef ? CityTemplate(c->CurrentLevelDef->city) : nullptr;
    };
    // The city asks the publisher's kit itself, whatever the ads switches say: the player chose it.
    context.rewardedVideo = [](std::function<void(bool)> done) {
        MetaServices* services = MetaServices::Instance();
        IPublisherKit* kit = services ? services->Kit() : nullptr;
        // With no kit the callback still hears false at once, which the controller takes as not
        // watched.
        if (!kit) return done(false);
        kit->ShowRewardedVideo(std::move(done), "");
    };
    context.utcNow = [] { return Engine::Platform::Clock().UtcNowTicks(); };
    controller = std::make_unique<CityBuildingController>(std::move(context));
    const Engine::ComponentHandle<AppController> owner = app;
    controller->onCityCompleted.Subscribe(this, [owner] {
        if (AppController* c = owner.Get()) c->SynchronizeCityWorlds();
    });
    if (CoreController* c = core.Get()) {
        CityBuildingController* cities = controller.get();
        c->onGameStarted.Subscribe(this, [cities] { cities->OnGameStart(); });
    }
    Object().SetActive(false);
    a.SetCityWorlds(this, this);
}

bool CityBuildingScene::CitiesDecideWorlds() {
    return controller && CityBuildingController::IsFeatureActive();
}

bool CityBuildingScene::IsCityCompleted(const std::string& cityTemplate) {
    // Records are kept under the template's object name, not its id, hence the translation before
    // asking the controller.
    const std::string id = CityIdOf(cityTemplate);
    return controller && !id.empty() && controller->IsCityCompleted(id);
}

void CityBuildingScene::CompleteCity(const std::string& cityTemplate, bool notify) {
    const std::string id = CityIdOf(cityTemplate);
    if (controller && !id.empty()) controller->CompleteCity(id, notify);
}

CityProgress CityBuildingScene::GetCityProgress(const std::string& cityTemplate) {
    const Engine::ObjectTemplate* city = CityTemplate(cityTemplate);
    // Progress is read from the template's prototype, so a city that is not on show can be
    // reported without instantiating it.
    const Engine::SceneObject* prototype = city ? city->Root().Get() : nullptr;
    if (!controller || !prototype) return {};
    // The template's own buildings, in no particular order: the figures are sums.
    std::vector<Building*> buildings;
    prototype->GetComponentsInChildren(buildings, true);
    return ReadCityProgress(buildings, city->Name(), controller->Data());
}

bool CityBuildingScene::IsShown() const {
    return Object().ActiveSelf();
}

void CityBuildingScene::RestRunCamera(bool rest) {
    if (rest) {
        Engine::RenderSystem* render = Engine::RenderSystem::Of(GetScene());
        Engine::CameraComponent* main = render ? render->MainCamera() : nullptr;
        // Only a camera other than the city's own is switched off, and it is remembered so that
        // Hide turns that same one back on. Show calls this before activating the scene object,
        // while the city's camera is still inactive.
        if (main && main != camera.Get()) {
            main->SetEnabled(false);
            restingCamera = Engine::HandleOf(main);
        }
        return;
    }
    if (Engine::CameraComponent* c = restingCamera.Get()) c->SetEnabled(true);
    restingCamera = {};
}

void CityBuildingScene::Show(bool unlocked) {
    if (!controller) return;
    if (!IsShown()) {
        RestRunCamera(true);
        Object().SetActive(true);
    }
    AppController* a = app.Get();
    const int64_t playing = a ? a->GetPlayingLevel() : 0;
    Engine::SceneObject* container = cityContainer.Get();
    // A slide needs a city on show and a changed level; otherwise the city is rebuilt in place at
    // the end of this method.
    if (currentCity.Get() && currentIdx != playing && container) {
        // Another world: the old city slides out, the new one in from the other side.
        const float d = currentIdx <= playing ? -1.0f : 1.0f;
        const Engine::Vector3 home = container->GetTransform().Position();
        if (slide.active) DestroyCity(slide.oldCity); // a slide still running ends at once
        slide = Slide{};
        slide.active = true;
        slide.oldCity = currentCity;
        prevCities.push_back(currentCity);
        // Starts from where the city is now, not from home, so one caught halfway by a second
        // change moves on without a jump.
        slide.oldFrom = currentCity.Get()->GetTransform().Position();
        slide.oldTo = home + moveDelta * d;
        // The old city is still alive while it slides out. Without letting go of it here, an Init
        // that finds no city would leave the controller on it, and CreateCity would take it for
        // the new one.
        currentCity = {};
        controller->ForgetCity();
        CreateCity(unlocked);
        slide.newFrom = home - moveDelta * d;
        slide.newTo = home;
        if (Engine::SceneObject* c = currentCity.Get()) c->GetTransform().SetPosition(slide.newFrom);
        return;
    }
    DestroyCity(currentCity);
    CreateCity(unlocked);
}

void CityBuildingScene::CreateCity(bool unlocked) {
    Engine::SceneObject* container = cityContainer.Get();
    if (!container) return;
    controller->Init(*container, unlocked);
    City* city = controller->CurrentCity();
    // Stays empty when Init made no city, for instance with the feature off or a level without
    // one.
    currentCity = city ? city->Object().Handle() : Engine::ObjectHandle{};
    if (city)
        for (Building* b : city->Buildings())
            b->ToggleVisibility(true);
    AppController* a = app.Get();
    currentIdx = a ? a->GetPlayingLevel() : 0;
}

void CityBuildingScene::DestroyCity(Engine::ObjectHandle& city) {
    if (Engine::SceneObject* o = city.Get()) {
        // During a slide the controller already works on the new city, so it forgets its city only
        // if that is the one being destroyed.
        if (controller && controller->CurrentCity() && &controller->CurrentCity()->Object() == o)
            controller->ForgetCity();
        o->Destroy();
    }
    std::erase(prevCities, city);
    city = {};
}

// The current city is kept while hidden, so the next Show can slide it out if the level has
// changed, or replace it in place if not.
void CityBuildingScene::Hide() {
    if (IsShown()) RestRunCamera(false);
    Object().SetActive(false);
    while (!prevCities.empty())
        DestroyCity(prevCities.back());
    slide.active = false;
}

void CityBuildingScene::Update() {
    if (!slide.active) return;
    // Unscaled time keeps the slide running even when game time is slowed or stopped.
    slide.elapsed += GetTime().UnscaledDeltaTime();
    Engine::SceneObject* oldCity = slide.oldCity.Get();
    Engine::SceneObject* newCity = currentCity.Get();
    if (slide.elapsed <= moveDuration) {
        const float t = std::clamp(moveDuration > 0 ? slide.elapsed / moveDuration : 1.0f, 0.0f, 1.0f);
        if (oldCity)
            oldCity->GetTransform().SetPosition(Engine::Vector3::Lerp(slide.oldFrom, slide.oldTo, t));
        if (newCity)
            newCity->GetTransform().SetPosition(Engine::Vector3::Lerp(slide.newFrom, slide.newTo, t));
        return;
    }
    // The last interpolated step usually falls short: with a duration of 0.5, a frame at 0.49
    // leaves the city at 98% of the way and the next one is past the end. This sets the exact
    // place.
    if (newCity) newCity->GetTransform().SetPosition(slide.newTo);
    DestroyCity(slide.oldCity);
    slide.active = false;
}

void CityBuildingScene::SendBill(const Engine::Vector3& target) {
    Engine::SceneObject* from = spawnBillsPos.Get();
    if (!sentPickup || !from) return;
    SentPickup* bill = Toolkit::PoolsManager::InstantiatePrefab<SentPickup>(sentPickup, &Object());
    if (bill) bill->SendToPos(from->GetTransform().Position(), target);
}

int32_t CityBuildingScene::BillsFlying() const {
    std::vector<SentPickup*> bills;
    GetComponentsInChildren(bills, false);
    return int32_t(
        std::count_if(bills.begin(), bills.end(), [](const SentPickup* b) { return b->Flying(); }));
}

// ---- bills

void SentPickup::VisitFields(Engine::FieldVisitor& v) {
    v.Field("moveDuration", moveDuration);
    v.Field("curve", curve);
    v.Field("deltaMax", deltaMax);
}

// Sets the whole flight state anew, since a pooled bill may have flown before.
void SentPickup::SendToPos(const Engine::Vector3& from, const Engine::Vector3& to) {
    initPos = from;
    targetPos = to;
    GetTransform().SetPosition(from);
    startTime = GetTime().UnscaledNow();
    flying = true;
    const Engine::Vector3 path = to - from;
    // The cross product is perpendicular to the path, and turning it about the path by a random
    // angle keeps it so, which sends bills out to different sides. A zero or vertical path has no
    // such product, so the bill then flies straight.
    const Engine::Vector3 side =
        Engine::Quaternion::AngleAxis(Toolkit::EngineRandom::MinMax(0.0f, 360.0f), path) *
        Engine::Vector3::Cross(path, Engine::Vector3::Up());
    deltaDir = side.Magnitude() <= 0.00001f ? Engine::Vector3::Zero() : side.Normalized();
}

void SentPickup::Update() {
    if (!flying) return;
    const float t = std::clamp(
        moveDuration > 0 ? float((GetTime().UnscaledNow() - startTime) / moveDuration) : 1.0f, 0.0f, 1.0f);
    // The curve pushes the bill off the straight line: a value of 0.5 with deltaMax 2 puts it 1
    // unit aside. It lands exactly on the target only if the curve ends at 0.
    GetTransform().SetPosition(Engine::Vector3::Lerp(initPos, targetPos, t) +
                               deltaDir * curve.Evaluate(t) * deltaMax);
    if (t >= 1) {
        // Cleared before the release, so that a bill back in the pool is neither moved nor counted
        // as flying.
        flying = false;
        Toolkit::PoolsManager::ReleaseObject(&Object());
    }
}

} // namespace Wavecity::CityBuilding
