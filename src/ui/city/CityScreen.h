#pragma once
// Puts the city into the game: the city scene (hidden until its screen opens), the city screen on
// its own interface layer above the menu, and, for campaigns, the bot's hands on it.
#include <string_view>

namespace Engine {
class AssetDatabase;
class Canvas;
class ComponentRegistry;
class InputState;
class Scene;
class SceneObject;
class Widget;
} // namespace Engine

namespace Wavecity {

// The templates the game loads by name.
inline constexpr std::string_view kCitySceneTemplate = "city/scene";
inline constexpr std::string_view kCityScreenTemplate = "ui/city";

class AppController;
class CityAutoplay;
class UICity;
class UIInterimMenu;
class UIMainMenu;

void RegisterCityScreenTypes(Engine::ComponentRegistry& components);

// `host` carries the screen's component (it wakes with the menu); `layer` is the screen's layer.
UICity* AddCityScreen(Engine::Scene& scene, Engine::AssetDatabase& assets, AppController& app,
                      Engine::SceneObject& host, Engine::Widget& layer, UIMainMenu* menu,
                      UIInterimMenu* settings, Engine::InputState* input);
CityAutoplay* AddCityAutoplay(Engine::SceneObject& host, UICity& city, UIMainMenu& menu,
                              UIInterimMenu* settings, Engine::InputState* input, Engine::Canvas* canvas);

} // namespace Wavecity
