#include "app/DataCheckRun.h"

#include "ui/chestroom/RewardScreens.h"
#include "ui/screens/MenuScreens.h"

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonFile.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/MethodRegistry.h"
#include "publisher/LocalKitSettings.h"
#include "run/GameSceneBuilder.h"
#include "stats/BuffDef.h"
#include "stats/StatNamesDef.h"
#include "toolkit/features/ABFeaturesDef.h"
#include "toolkit/localization/LocaleDef.h"
#include "ui/city/CityScreen.h"
#include "ui/sound/GameSounds.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

namespace App {

namespace {

// The id kind of localization keys: a key without a text shows the key, so it only warns.
constexpr std::string_view kTextKind = "text";

// What the game loads by name, from which every other file must be reached.
std::vector<std::string> GameRoots() {
    using Engine::AssetDatabase;
    return {AssetDatabase::FileKey(false, Wavecity::GameSceneBuilder::DefaultCoreDef),
            AssetDatabase::FileKey(false, Wavecity::GameSceneBuilder::DefaultAmbiances),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().layoutTemplate),
            AssetDatabase::FileKey(true, kMetaAppTemplate),
            AssetDatabase::FileKey(true, kInterimMenuTemplate),
            AssetDatabase::FileKey(true, Wavecity::kChestRoomTemplate),
            AssetDatabase::FileKey(true, Wavecity::kIdlePopupTemplate),
            AssetDatabase::FileKey(true, Wavecity::kWorldRewardPopupTemplate),
            AssetDatabase::FileKey(true, Wavecity::kCitySceneTemplate),
            AssetDatabase::FileKey(true, Wavecity::kCityScreenTemplate),
            // The levels name their cities by template id; the city loads them.
            AssetDatabase::FileKey(true, "city/"),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().coreGameTemplate),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().levelUpTemplate),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().iconsTemplate),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().pauseTemplate),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().victoryTemplate),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().gameOverTemplate),
            AssetDatabase::FileKey(true, Wavecity::HudOptions().itemChestTemplate),
            AssetDatabase::FileKey(true, Wavecity::MenuScreensOptions().mainMenuTemplate),
            AssetDatabase::FileKey(true, Wavecity::MenuScreensOptions().navBarTemplate),
            AssetDatabase::FileKey(true, Wavecity::MenuScreensOptions().leaderboardTemplate),
            AssetDatabase::FileKey(true, Wavecity::MenuScreensOptions().shopTemplate),
            AssetDatabase::FileKey(true, Wavecity::kGameSoundsTemplate),
            AssetDatabase::FileKey(false, kQualityLevelsDef),
            // The names every stat field is held against.
            AssetDatabase::FileKey(false, "player/stat_names"),
            // Every item is offered at level-up (OfferAllItems), the base items arm the stress run.
            AssetDatabase::FileKey(false, "items/"), AssetDatabase::FileKey(false, "baseitems/"),
            // Catalogues listed whole by the meta game (the shop's weapons, the unlockable buffs and
            // characters and their
            // models) rather than referred to by the run.
            AssetDatabase::FileKey(false, "weapons/"), AssetDatabase::FileKey(false, "buffs/"),
            AssetDatabase::FileKey(false, "player/items/"), AssetDatabase::FileKey(true, "player/")};
}

// Each key the default locale has and another lacks, and each key only another has.
void CheckTranslations(const Toolkit::LocalesList& locales, Engine::DataCheck& check) {
    if (locales.locales.empty()) return;
    const Toolkit::LocaleDef& reference = locales.locales.front();
    for (size_t i = 1; i < locales.locales.size(); ++i) {
        const Toolkit::LocaleDef& locale = locales.locales[i];
        const std::string file = "localization/" + locale.languageCode + ".json";
        for (const auto& [key, text] : reference.keys)
            if (!locale.keys.contains(key))
                check.Add({false, file, "keys." + key,
                           fmt::format("no translation (the {} text is \"{}\")", reference.languageCode,
                                       text.size() > 40 ? text.substr(0, 37) + "..." : text)});
        for (const auto& [key, text] : locale.keys)
            if (!reference.keys.contains(key))
                check.Add(
                    {false, file, "keys." + key,
                     fmt::format("a key the default locale ({}) does not have", reference.languageCode)});
    }
}

// The level-up cards name every stat an item raises through "stat_<name>": each stat needs that key in
// every language, or a card would show "#stat_...#".
void CheckStatTexts(Engine::AssetDatabase& assets, const Toolkit::LocalesList& locales,
                    Engine::DataCheck& check) {
    const Wavecity::StatNamesDef* names = nullptr;
    try {
        names = &assets.Get<Wavecity::StatNamesDef>("player/stat_names");
    } catch (const Engine::AssetError&) {
        return; // the stat list's own problem is reported where it is loaded
    }
    for (const Toolkit::LocaleDef& locale : locales.locales)
        for (const Wavecity::StatNameDef& stat : names->stats)
            if (!locale.keys.contains("stat_" + stat.name))
                check.Add({false, "localization/" + locale.languageCode + ".json", "keys.stat_" + stat.name,
                           fmt::format("no text for the stat \"{}\" (level-up cards name it)", stat.name)});
}

// The buff list and the pick-up name every buff through "buff_<name>", a key made from the file's name:
// each buff needs it in every language, or the list would show "#buff_...#".
void CheckBuffTexts(const std::filesystem::path& dataDir, const Toolkit::LocalesList& locales,
                    Engine::DataCheck& check) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir / "defs/buffs", ec)) {
        if (entry.path().extension() != ".json") continue;
        const std::string key = Wavecity::BuffDef::LocalizationKey(entry.path().stem().string());
        for (const Toolkit::LocaleDef& locale : locales.locales)
            if (!locale.keys.contains(key))
                check.Add({false, "localization/" + locale.languageCode + ".json", "keys." + key,
                           fmt::format("no text for the buff \"{}\" (the buff list names it)",
                                       entry.path().stem().string())});
    }
}

void CheckKit(const std::filesystem::path& dataDir, Engine::DataCheck& check) {
    const std::filesystem::path file = Wavecity::LocalKitSettings::DefaultFile(dataDir);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return; // the kit's defaults serve
    try {
        const std::string name = file.generic_string();
        nlohmann::json json = Engine::ReadJsonFile(file, name);
        Wavecity::LocalKitSettings read;
        Engine::JsonFieldReader reader(name, nullptr, false);
        reader.Read(json, read, "");
    } catch (const Engine::AssetError& e) {
        check.AddError(e);
    }
}

} // namespace

std::vector<Engine::DataProblem> CheckGameData(Engine::AssetDatabase& assets,
                                               const std::filesystem::path& dataDir) {
    Engine::DataCheck check(assets);
    try {
        Toolkit::ABFeaturesDef::LoadFile(dataDir / "features/defaults.json", "features/defaults.json");
    } catch (const Engine::AssetError& e) {
        check.AddError(e);
    }
    CheckKit(dataDir, check);
    try {
        Toolkit::LocalesList locales =
            Toolkit::LocalesList::LoadFolder(dataDir / "localization", "localization");
        if (!locales.locales.empty()) {
            std::vector<std::string> keys;
            for (const auto& [key, text] : locales.locales.front().keys)
                keys.push_back(key);
            check.DefineIds(kTextKind, keys, "localization");
        }
        CheckTranslations(locales, check);
        CheckStatTexts(assets, locales, check);
        CheckBuffTexts(dataDir, locales, check);
    } catch (const Engine::AssetError& e) {
        check.AddError(e);
    }
    check.CheckIds({kTextKind});
    check.CheckReached(GameRoots());
    return check.Problems();
}

int RunDataCheck(const Options& options) {
    const std::filesystem::path dataDir = FindDataDir(options);
    std::vector<Engine::DataProblem> problems;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    try {
        physics = Engine::PhysicsWorld::Load(dataDir / "physics/layers.json");
    } catch (const Engine::PhysicsLoadError& e) {
        problems.push_back({true, (dataDir / "physics/layers.json").generic_string(), "", e.what()});
    }
    if (physics) {
        Engine::AssetDatabase assets(dataDir);
        Engine::MethodRegistry methods;
        assets.SetLayerNames(physics.get());
        RegisterGameTypes(assets, methods);
        std::vector<Engine::DataProblem> found = CheckGameData(assets, dataDir);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    size_t errors = 0;
    for (const Engine::DataProblem& p : problems) {
        errors += p.isError;
        std::fprintf(stderr, "%s: %s\n", p.isError ? "error" : "warning", p.Message().c_str());
    }
    std::fprintf(stderr, "%s: %zu error%s, %zu warning%s\n", dataDir.generic_string().c_str(), errors,
                 errors == 1 ? "" : "s", problems.size() - errors, problems.size() - errors == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

} // namespace App
