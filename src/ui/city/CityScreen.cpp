/*
 * Assembles the city from two templates: the scene that holds the city and the component that
 * drives its screen. AddCityScreen joins them through handles and builds the widgets, and
 * AddCityAutoplay then hangs a bot on the finished screen.
 */
#include "ui/city/CityScreen.h"

#include "city/CityBuildingScene.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "meta/AppController.h"
#include "ui/city/CityAutoplay.h"
#include "ui/city/UICity.h"
#include "ui/menu/UIInterimMenu.h"
#include "ui/screens/UIMainMenu.h"

#include <string_view>

namespace Wavecity {

void RegisterCityScreenTypes(Engine::ComponentRegistry& components) {
    components.Register<UICity>();
    components.Register<CityAutoplay>();
}

// The returned screen has no wallet handle yet and no link to the menu's callbacks; those take a
// separate assignment and a call to ConnectMenu. A template without its expected component throws
// an AssetError.
UICity* AddCityScreen(Engine::Scene& scene, Engine::AssetDatabase& assets, AppController& app,
                      Engine::SceneObject& host, Engine::Widget& layer, UIMainMenu* menu,
                      UIInterimMenu* settings, Engine::InputState* input) {
    Engine::SceneObject* cityObject =
        Engine::Instantiate(assets.GetTemplate(std::string(kCitySceneTemplate)), scene, nullptr, false);
    auto* cityScene = cityObject->GetComponent<CityBuilding::CityBuildingScene>();
    if (!cityScene)
        throw Engine::AssetError(std::string(kCitySceneTemplate), "components",
                                 "the city scene needs CityBuildingScene");
    // The screen keeps no app or controller of its own and asks this scene for both, so the scene
    // is set up before the screen gets its handle.
    cityScene->Setup(app, assets);
    Engine::SceneObject* screenObject =
        Engine::Instantiate(assets.GetTemplate(std::string(kCityScreenTemplate)), scene, &host, true);
    auto* screen = screenObject->GetComponent<UICity>();
    if (!screen)
        throw Engine::AssetError(std::string(kCityScreenTemplate), "components",
                                 "the city screen needs UICity");
    screen->scene = Engine::HandleOf(cityScene);
    screen->menu = Engine::HandleOf(menu);
    screen->settings = Engine::HandleOf(settings);
    screen->input = input;
    // The widgets go into `layer`, while the component itself lives under `host`.
    screen->BindWidgets(layer);
    return screen;
}

// City and menu are references because the bot never starts without them; settings may be absent,
// and then nothing counts as covering the menu.
CityAutoplay* AddCityAutoplay(Engine::SceneObject& host, UICity& city, UIMainMenu& menu,
                              UIInterimMenu* settings, Engine::InputState* input, Engine::Canvas* canvas) {
    auto* bot = host.AddComponent<CityAutoplay>();
    bot->city = Engine::HandleOf(&city);
    bot->menu = Engine::HandleOf(&menu);
    bot->settings = Engine::HandleOf(settings);
    bot->Bind(input, canvas);
    return bot;
}

} // namespace Wavecity
