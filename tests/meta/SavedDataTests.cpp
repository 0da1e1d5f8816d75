/*
 * Fixes the JSON form of the saved record: names and order of members, constructed values, exact
 * round trips, and how incomplete or damaged text is treated. Records go out through
 * SavedDataToJson or SavedDataToText and come back through SavedDataFromText, all in memory
 * without touching a file. Absent members are filled in quietly, whereas malformed text, wrong
 * types and values out of range raise SavedDataError. One filled record serves both the round trip
 * and the truncated input.
 */
#include "meta/SavedData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

using namespace Wavecity;

namespace {

// Takes the ordered variant because the default nlohmann::json sorts its keys by name, which would
// hide the order being checked.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST(SavedDataFile, MembersAreWrittenInTheirOrderWithConstructedValues) {
    nlohmann::ordered_json j = SavedDataToJson(SavedData{});
    EXPECT_EQ(Keys(j), (std::vector<std::string>{"playingLevel",
                                                 "metaItems",
                                                 "inventory",
                                                 "playerSkins",
                                                 "petsData",
                                                 "weaponsData",
                                                 "currentWeapon",
                                                 "specialAttacksData",
                                                 "buffsData",
                                                 "lastIdleGetTime",
                                                 "leaderBoard",
                                                 "cityData",
                                                 "worldRewardsData",
                                                 "vibrationEnabled",
                                                 "audioEnabled",
                                                 "joystickEnabled",
                                                 "hasAskedNotificationPermission",
                                                 "musicVolume",
                                                 "effectsVolume",
                                                 "language",
                                                 "windowMode",
                                                 "interfaceScale",
                                                 "damageNumbers",
                                                 "screenShake"}));
    // On a non-const object, operator[] inserts a null for an absent name. The full list of names
    // is therefore compared first, before these lookups could add anything.
    EXPECT_EQ(Keys(j["weaponsData"]),
              (std::vector<std::string>{"currentId", "customizablesList", "selectedSpecialWeaponIndex"}));
    EXPECT_EQ(Keys(j["cityData"]),
              (std::vector<std::string>{"cities", "autoOpened", "lastOpenTime", "remainingGamesToShowPopup",
                                        "currentCityId", "currentBuildingId"}));
    EXPECT_EQ(j["playingLevel"], -1);
    EXPECT_EQ(j["lastIdleGetTime"], -1);
    EXPECT_EQ(j["leaderBoard"]["currentRank"], -1);
    EXPECT_EQ(j["cityData"]["lastOpenTime"], -1);
    EXPECT_EQ(j["cityData"]["remainingGamesToShowPopup"], -1);
    EXPECT_EQ(j["currentWeapon"], "");
    EXPECT_EQ(j["vibrationEnabled"], true);
    EXPECT_EQ(j["audioEnabled"], false);
    EXPECT_EQ(j["joystickEnabled"], false);
    EXPECT_EQ(j["windowMode"], "windowed");
    // One line, no indentation.
    EXPECT_EQ(SavedDataToText(SavedData{}).find('\n'), std::string::npos);
}

TEST(SavedDataFile, TheInventoryIsTwoParallelLists) {
    SavedData data;
    data.inventory.AddReward(SavedDataTUType::CURRENCY, 250);
    data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 3);
    // Position ties the lists together: keys[0] has type 0 and belongs to 250, keys[1] has type 11
    // and belongs to 3. Comparing the dumped text also fixes the order of type and id within a
    // key.
    EXPECT_EQ(SavedDataToJson(data)["inventory"].dump(),
              R"({"keys":[{"type":0,"id":""},{"type":11,"id":""}],"values":[250,3]})");
}

// Builds a record whose values are easy to lose on the way: negative and extreme counts, integers
// beyond double precision, fractions, empty lists, and flags opposite to their constructed state.
SavedData FullRecord() {
    SavedData d;
    d.playingLevel = 2;
    d.metaItems.items = {{"armor", 3}, {"magnet", 0}};
    d.metaItems.forcedUnlockedCoreItems = {"saw_ring"};
    d.inventory.AddReward(SavedDataTUType::CITY_CURRENCY, 17);
    d.inventory.AddReward(SavedDataTUType::CURRENCY, std::numeric_limits<int64_t>::max());
    d.inventory.AddReward(SavedDataTUType(SavedDataTUCategory::SKIN, "Knight"), -2);
    d.playerSkins.currentId = "Knight";
    d.playerSkins.customizablesList = {{{"Knight", true, true}}};
    d.weaponsData.customizablesList.push_back({});
    d.weaponsData.customizablesList[0].id = "pistol";
    d.weaponsData.customizablesList[0].unlocked = true;
    // Set in memory only. The writer leaves it out, so the round trip expects it back as an empty
    // string.
    d.weaponsData.special = "never stored";
    // 2^53 + 1 is the first positive integer a double cannot hold; it would round to 2^53, so a
    // reader or writer going through double would lose the 1.
    d.lastIdleGetTime = (int64_t(1) << 53) + 1; // not a double
    d.leaderBoard = {7, 1234};
    d.cityData.cities = {{"harbor", {{"lighthouse", 2, 40}}, false}, {"dunes", {}, true}};
    // Doubles of this size lie 128 apart, so the final 1 survives only if the number stays an
    // integer all the way.
    d.cityData.lastOpenTime = 638'000'000'000'000'001;
    d.worldRewardsData = {1, 0.3f};
    d.vibrationEnabled = false;
    d.audioEnabled = true;
    d.musicVolume = 0.35f;
    d.language = "fr";
    return d;
}

TEST(SavedDataFile, RoundTripKeepsEveryValueAndTheBytes) {
    const SavedData original = FullRecord();
    const std::string text = SavedDataToText(original);
    const SavedData read = SavedDataFromText(text);
    // Equal text covers members that are not checked one by one. It would miss a member the writer
    // leaves out, since both texts would lack it, which is why single fields are compared as well.
    EXPECT_EQ(SavedDataToText(read), text); // saving what was read gives the same bytes
    EXPECT_EQ(SavedDataToText(original), text);
    EXPECT_EQ(read.lastIdleGetTime, (int64_t(1) << 53) + 1);
    EXPECT_EQ(read.cityData.lastOpenTime, 638'000'000'000'000'001);
    EXPECT_EQ(read.inventory.GetCount(SavedDataTUType::CURRENCY), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(read.inventory.GetCount(SavedDataTUType(SavedDataTUCategory::SKIN, "Knight")), -2);
    EXPECT_EQ(read.inventory.Entries()[0].first, SavedDataTUType::CITY_CURRENCY);
    // Exact equality is intended: 0.3f has no exact binary form, so the written digits must lead
    // back to the very same float, not just a close one.
    EXPECT_EQ(read.worldRewardsData.maxWorldProgress, 0.3f);
    EXPECT_EQ(read.musicVolume, 0.35f);
    EXPECT_EQ(read.cityData.cities[0].buildings[0].paid, 40);
    EXPECT_TRUE(read.cityData.cities[1].completed);
    EXPECT_EQ(read.weaponsData.special, ""); // not a member of the file
    EXPECT_FALSE(read.vibrationEnabled);
}

TEST(SavedDataFile, MissingMembersKeepTheirConstructedValues) {
    // Absence is handled inside nested objects too: leaderBoard gives a score but no rank, so the
    // rank stays at -1. The unknown member is skipped without an error.
    const SavedData read = SavedDataFromText(
        R"({"playingLevel":1,"inventory":{"keys":[{"type":4}],"values":[9]},"leaderBoard":{"currentScore":5},)"
        R"("unknownMember":[1,2],"audioEnabled":true})");
    EXPECT_EQ(read.playingLevel, 1);
    EXPECT_EQ(read.inventory.GetCount(SavedDataTUType::CITY_CURRENCY), 9); // a key without id: ""
    EXPECT_EQ(read.leaderBoard.currentRank, -1);
    EXPECT_EQ(read.leaderBoard.currentScore, 5);
    EXPECT_TRUE(read.vibrationEnabled); // a file without it reads as vibration on
    EXPECT_FALSE(read.joystickEnabled);
    EXPECT_TRUE(read.audioEnabled);
    EXPECT_EQ(read.lastIdleGetTime, -1);
    EXPECT_EQ(read.interfaceScale, 1.0f);
    EXPECT_EQ(SavedDataFromText("{}").playingLevel, -1);
    // A null counts as absent here, unlike a value of another type, which is refused.
    EXPECT_EQ(SavedDataFromText(R"({"currentWeapon":null})").currentWeapon, "");
}

TEST(SavedDataFile, DamagedFilesAreRefusedWithTheirReason) {
    // The text is a single JSON object, so any cut before its last character leaves the outer
    // brace open; half of it is invalid wherever the cut falls.
    const std::string good = SavedDataToText(FullRecord());
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Type and range errors name the path to the member, down to the list index. 4294967296 is
    // 2^32 and would become 0 if cut to 32 bits, a believable rank; 9223372036854775808 is one
    // more than int64_t holds. 1e400 already fails as a double while parsing, whereas 1e300 is a
    // valid double and is refused only as a float. The 5000 brackets are balanced, so depth is
    // what rejects them, not syntax.
    const Case cases[] = {
        {"empty", "", "not valid JSON"},
        {"cut in half", good.substr(0, good.size() / 2), "not valid JSON"},
        {"garbage", "\x01\x02garbage{", "not valid JSON"},
        {"not an object", "[1,2]", "the file: expected an object, got array"},
        {"three keys and two values",
         R"({"inventory":{"keys":[{"type":0,"id":""},{"type":4,"id":""},{"type":3,"id":""}],"values":[1,2]}})",
         "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
         "serializable."},
        {"a key given twice",
         R"({"inventory":{"keys":[{"type":0,"id":""},{"type":0,"id":""}],"values":[1,2]}})",
         "inventory.keys[1]: the key {\"type\":0,\"id\":\"\"} is given twice"},
        {"a string for a count", R"({"playingLevel":"two"})",
         "playingLevel: expected an integer, got string"},
        {"a fraction for a count", R"({"lastIdleGetTime":1.5})",
         "lastIdleGetTime: expected an integer, got number"},
        {"a number for a boolean", R"({"audioEnabled":1})", "audioEnabled: expected a boolean, got number"},
        {"an object for a list", R"({"metaItems":{"items":{}}})",
         "metaItems.items: expected an array, got object"},
        {"a wrong element", R"({"cityData":{"cities":[{"cityId":3}]}})",
         "cityData.cities[0].cityId: expected a string, got number"},
        {"a 32-bit member too large", R"({"leaderBoard":{"currentRank":4294967296}})",
         "leaderBoard.currentRank: 4294967296 is out of range"},
        {"a 64-bit member too large", R"({"playingLevel":9223372036854775808})", "out of range"},
        {"a number beyond double range", R"({"musicVolume":1e400})", "not valid JSON"},
        {"a float beyond float range", R"({"musicVolume":1e300})", "musicVolume: 1e+300 is out of range"},
        {"nested too deep", std::string(5000, '[') + std::string(5000, ']'), "nests deeper than"},
        {"a huge broken string", "{\"currentWeapon\":\"" + std::string(100000, 'x') + "\n", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SavedDataFromText(c.text);
            // Reached only when nothing was thrown. Another exception type would not be caught
            // here and would fail the test as well.
            ADD_FAILURE() << "read without error";
        } catch (const SavedDataError& e) {
            // Looks for a part of the message, so text around it, such as the parser's own
            // details, may vary.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // Matters most for the string of 100000 characters, which an error quoting its input
            // in full would carry into the message.
            EXPECT_LT(std::string(e.what()).size(), 400u) << "the message quotes a bounded excerpt";
        }
    }
}

} // namespace
