/*
 * Runs the saved data controller against a real temporary folder, through first launch, ordinary
 * saves, damaged files, unusable folders, reset and clear. The fixture points the data folder
 * there before a test builds a Game, and removes that override at the end. Tests change the record
 * in memory, save it, then parse or compare what is on disk. A second Game in the same folder acts
 * as a restart: it has its own record, so progress reaches it through the files.
 */
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "meta/SavedDataController.h"
#include "support/TempDir.h"
#include "toolkit/features/ABFeatures.h"
#include "toolkit/features/ABFeaturesController.h"
#include "toolkit/features/ABFeaturesDef.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Wavecity;
namespace fs = std::filesystem;

namespace {

// Passes on the text alone, so a failed read shows up only in what the caller then parses or
// compares.
std::string ReadAll(const fs::path& file) {
    return Engine::Files::Read(file).text;
}

// The files whose names start with `prefix` in `folder`.
std::vector<fs::path> Starting(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    // Directory order is unspecified, so callers check the number of matches before using one.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

// The save folder as the game sets it up: the feature switches on the managers' object, the saved data
// controller on its own; a new Game() is the next start of the application.
class SaveFolder : public testing::Test {
protected:
    void SetUp() override { Engine::DataFolder::SetOverride(dir.Path()); }
    // Permissions are given back here as well as in the permission test, which may stop at a
    // failed ASSERT while the folder is still 0500; its entries could then not be deleted by an
    // ordinary user.
    void TearDown() override {
        Engine::DataFolder::SetOverride({});
        ::chmod(dir.Path().c_str(), 0700);
    }

    struct Game {
        explicit Game(bool soundsDefaultOn = true) {
            features.features = {{std::string(Toolkit::ABFeatures::SOUNDS_DEFAULT_ON), soundsDefaultOn, {}}};
            // The managers' object stays inactive until its definition is assigned, so the feature
            // controller has its switches when it becomes active. The saved data object follows,
            // because its first-launch sound setting depends on them.
            Engine::SceneObject* managers = scene.CreateObject("Managers", nullptr, false);
            managers->AddComponent<Toolkit::ABFeaturesController>()->def =
                Engine::AssetRef<Toolkit::ABFeaturesDef>(&features);
            managers->SetActive(true);
            saved = scene.CreateObject("SavedData")->AddComponent<SavedDataController>();
        }
        // Declared before the scene on purpose: members are destroyed in reverse order, so the
        // scene and the component that refers to this definition by address go first.
        Toolkit::ABFeaturesDef features;
        Engine::Scene scene;
        SavedDataController* saved = nullptr;
    };

    fs::path File() const { return dir.Path() / "save.json"; }
    fs::path Backup() const { return dir.Path() / "save.json.bak"; }
    // Writes past the controller, to plant files it did not make. Binary mode keeps the bytes as
    // given, and the temporary stream closes at the end of the statement, so the file is complete
    // before the next step.
    void WriteRaw(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    TestSupport::TempDir dir;
};

TEST_F(SaveFolder, FirstLaunchWritesTheNewPlayersData) {
    for (bool soundsOn : {true, false}) {
        SCOPED_TRACE(soundsOn ? "sounds on by default" : "sounds off by default");
        // Without this the second pass would load the file written by the first, and the other
        // default would never be applied.
        fs::remove(File());
        Game game(soundsOn);
        const SavedData& data = game.saved->GetSavedData();
        // A new player starts with vibration off although a plainly constructed SavedData has it
        // on; the controller sets this at first launch, and takes the sound setting from the
        // feature switch.
        EXPECT_FALSE(data.vibrationEnabled);
        EXPECT_EQ(data.audioEnabled, soundsOn);
        EXPECT_FALSE(data.joystickEnabled);
        ASSERT_TRUE(Engine::Files::Exists(File()));
        SavedData onDisk = SavedDataFromText(ReadAll(File()));
        EXPECT_EQ(onDisk.playingLevel, -1);
        EXPECT_EQ(onDisk.audioEnabled, soundsOn);
        EXPECT_TRUE(game.saved->Problems().empty());
        EXPECT_EQ(game.saved->SaveWrites(), 1u);
    }
}

TEST_F(SaveFolder, SavesReplaceTheFileAndKeepThePreviousOne) {
    Game game;
    game.saved->GetSavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 5);
    ASSERT_TRUE(game.saved->SaveData());
    const std::string five = ReadAll(File());
    ASSERT_TRUE(game.saved->SaveData());
    EXPECT_EQ(ReadAll(File()), five); // nothing changed: the same bytes
    game.saved->GetSavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 1);
    ASSERT_TRUE(game.saved->SaveData());
    // The last save changed the count from 5 to 6, so the text with 5 is now the backup and the
    // text with 6 the main file.
    EXPECT_EQ(ReadAll(Backup()), five);
    EXPECT_EQ(SavedDataFromText(ReadAll(File())).inventory.GetCount(SavedDataTUType::CURRENCY), 6);
    EXPECT_TRUE(Starting(dir.Path(), "save.json.tmp").empty()); // no temporary file left behind

    Game next;
    EXPECT_EQ(next.saved->GetSavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 6);
    EXPECT_EQ(next.saved->SaveWrites(), 0u); // a file that reads is not written at start
}

TEST_F(SaveFolder, AListenerThatThrowsDoesNotStopTheWrite) {
    Game game;
    // Loading first gets the first-launch write over with, so the throwing listener is met by the
    // save under test.
    game.saved->GetSavedData();
    auto sub = game.saved->onStoredPlayerDataUpdated.Subscribe([] { throw std::runtime_error("listener"); });
    game.saved->GetSavedData().playingLevel = 4;
    Engine::LogCapture log;
    EXPECT_TRUE(game.saved->SaveData());
    // The exception ends up in the log instead of reaching the caller, and the save still reports
    // success.
    EXPECT_TRUE(log.Contains("listener"));
    EXPECT_EQ(SavedDataFromText(ReadAll(File())).playingLevel, 4);
}

// Whatever stands at save.json, the next start reads the backup (or starts anew), the damaged file is
// kept aside for the player, who is told once, and saving works again at once.
TEST_F(SaveFolder, AnUnreadableSaveIsSetAsideNeverOverwritten) {
    SavedData good;
    good.inventory.AddReward(SavedDataTUType::CURRENCY, 42);
    const std::string goodText = SavedDataToText(good);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    // The last three are not ordinary files: a folder has no text, /dev/zero never ends, and
    // opening a pipe without a writer normally blocks. A start that simply opened and read to the
    // end would hang on the latter two.
    const std::vector<Case> cases = {
        {"cut in half", [&](const fs::path& f) { WriteRaw(f, goodText.substr(0, goodText.size() / 2)); }},
        {"garbage",
         [&](const fs::path& f) {
             // The literal is split because a hex escape takes in every hex digit that follows;
             // joined, the E of ELF would become part of the escape.
             WriteRaw(f, "\x7f"
                         "ELF garbage");
         }},
        {"empty", [&](const fs::path& f) { WriteRaw(f, ""); }},
        {"wrong types", [&](const fs::path& f) { WriteRaw(f, R"({"playingLevel":"two"})"); }},
        {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a named pipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }},
    };
    for (bool withBackup : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ", no backup"));
            // Empties the folder for each case, since a file set aside by the previous one would
            // spoil the count of exactly one below. For a symbolic link, remove_all deletes the
            // link and not its target.
            for (const auto& e : fs::directory_iterator(dir.Path()))
                fs::remove_all(e.path());
            if (withBackup) WriteRaw(Backup(), goodText);
            c.damage(File());

            Engine::LogCapture log;
            Game game;
            const SavedData& data = game.saved->GetSavedData();
            EXPECT_EQ(data.inventory.GetCount(SavedDataTUType::CURRENCY), withBackup ? 42 : 0);
            ASSERT_EQ(game.saved->Problems().size(), 1u);
            EXPECT_NE(game.saved->Problems()[0].find("could not be read"), std::string::npos);
            const auto aside = Starting(dir.Path(), "save.json.unreadable-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(aside[0], game.saved->SetAsidePath());
            // The damaged entry itself was moved, whatever it is.
            EXPECT_TRUE(fs::symlink_status(aside[0]).type() != fs::file_type::not_found);
            // save.json is a good file again.
            EXPECT_EQ(SavedDataFromText(ReadAll(File())).inventory.GetCount(SavedDataTUType::CURRENCY),
                      withBackup ? 42 : 0);
            // Saving again adds no second message: the list still holds the one from the start.
            EXPECT_TRUE(game.saved->SaveData());
            EXPECT_EQ(game.saved->Problems().size(), 1u);
        }
    }
}

TEST_F(SaveFolder, AMissingSaveFallsBackOnItsBackup) {
    SavedData good;
    good.playingLevel = 2;
    WriteRaw(Backup(), SavedDataToText(good));
    Game game;
    EXPECT_EQ(game.saved->GetSavedData().playingLevel, 2);
    // A missing file is not a damaged one, so the player is told nothing. The start itself puts
    // save.json back, as no SaveData is called here.
    EXPECT_TRUE(game.saved->Problems().empty());
    EXPECT_TRUE(Engine::Files::Exists(File()));
}

// A folder that cannot be written: the player is told once, the game keeps its progress in memory,
// and each later save tries again, succeeding once the folder is usable. A file standing where the
// folder should be blocks every user, root included.
TEST_F(SaveFolder, AnUnusableFolderIsReportedOnceAndRetried) {
    const fs::path blocker = dir.Path() / "blocker";
    WriteRaw(blocker, "x");
    Engine::DataFolder::SetOverride(blocker / "saves");
    Game game;
    game.saved->GetSavedData().playingLevel = 1;
    EXPECT_FALSE(game.saved->SaveData());
    EXPECT_FALSE(game.saved->SaveData());
    ASSERT_EQ(game.saved->Problems().size(), 1u);
    EXPECT_NE(game.saved->Problems()[0].find("cannot be saved"), std::string::npos);
    // SaveWrites leaves failed attempts out, so it is still 0 after two refused saves.
    EXPECT_EQ(game.saved->SaveWrites(), 0u);

    fs::remove(blocker);
    // With the blocker gone neither folder of the path exists, so this save has to create both
    // before it can write. The earlier message stays in the list after the success.
    EXPECT_TRUE(game.saved->SaveData());
    EXPECT_EQ(SavedDataFromText(ReadAll(blocker / "saves" / "save.json")).playingLevel, 1);
    EXPECT_EQ(game.saved->Problems().size(), 1u);
}

TEST_F(SaveFolder, AFolderWithoutWritePermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which writes whatever the permissions say";
    Game game;
    // The first-launch file is written while the folder is still writable. Mode 0500 then allows
    // listing and reading but no new or renamed entries, so the failure belongs to the later save.
    game.saved->GetSavedData();
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
    game.saved->GetSavedData().playingLevel = 3;
    EXPECT_FALSE(game.saved->SaveData());
    EXPECT_EQ(game.saved->Problems().size(), 1u);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
    EXPECT_TRUE(game.saved->SaveData());
    EXPECT_EQ(SavedDataFromText(ReadAll(File())).playingLevel, 3);
}

TEST_F(SaveFolder, ResetAndClear) {
    Game game;
    game.saved->GetSavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 9);
    game.saved->SaveData();
    game.saved->SaveData(); // a backup now exists too

    game.saved->ClearData();
    EXPECT_FALSE(Engine::Files::Occupied(File()));
    // The backup has to go too: a start that finds no save.json falls back on it, and would bring
    // the 9 coins back.
    EXPECT_FALSE(Engine::Files::Occupied(Backup()));
    // Without a restart the record in memory is still used, and the next save writes it back.
    EXPECT_EQ(game.saved->GetSavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 9);
    // Clears once more so that the restart finds no save, whatever the first Game still holds in
    // memory.
    game.saved->ClearData();
    Game restarted;
    EXPECT_EQ(restarted.saved->GetSavedData().inventory.GetCount(SavedDataTUType::CURRENCY), 0);

    restarted.saved->GetSavedData().playingLevel = 2;
    restarted.saved->ResetData();
    EXPECT_EQ(restarted.saved->GetSavedData().playingLevel, -1);
    EXPECT_FALSE(restarted.saved->GetSavedData().vibrationEnabled);
    // No SaveData follows the reset, so finding -1 on disk shows that ResetData writes by itself.
    // Vibration is off again, as for a new player, not on as in a constructed record.
    EXPECT_EQ(SavedDataFromText(ReadAll(File())).playingLevel, -1);
}

} // namespace
