// The shipped chest-room and idle screens bind every piece their menus drive, and every text they
// name exists in every language.
#include "engine/assets/AssetDatabase.h"
#include "gamecore/defs/ProgressionDef.h"
#include "meta/customizables/CustomizableDef.h"
#include "meta/items/MetaDef.h"
#include "player/PlayerSkinDef.h"
#include "player/progress/ItemDef.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/chestroom/UIChestRoomPopup.h"
#include "ui/chestroom/UIIdleRewardPopup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace Wavecity;

class RewardTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        GameTest::RegisterGameTypes(db);
        locales = Toolkit::LocalesList::LoadFolder(TestSupport::DataDir() / "localization", "localization");
    }
    void ExpectBinds(const Engine::WidgetNode& layout, std::span<const std::string_view> required) {
        const std::vector<std::string> bound = Engine::BindingNames(layout);
        for (std::string_view name : required)
            EXPECT_THAT(bound, ::testing::Contains(std::string(name)));
    }
    void ExpectTexts(const Engine::WidgetNode& layout, std::vector<std::string> keys) {
        for (const std::string& key : Engine::TextKeys(layout))
            keys.push_back(key);
        for (const std::string& key : keys)
            for (const Toolkit::LocaleDef& locale : locales.locales)
                EXPECT_TRUE(locale.keys.contains(key)) << key << " in " << locale.languageCode;
    }
    Engine::AssetDatabase db{TestSupport::DataDir()};
    Toolkit::LocalesList locales;
};

TEST_F(RewardTemplates, BindEverythingTheirScreensDriveInEveryLanguage) {
    const auto* room = db.GetTemplate(kChestRoomTemplate).Root()->GetComponent<UIChestRoomPopup>();
    ASSERT_NE(room, nullptr);
    ExpectBinds(room->layout, UIChestRoomPopup::RequiredBindings());
    ExpectBinds(room->chestLayout, UIChestRoomPopup::RequiredChestBindings());
    EXPECT_EQ(room->chestLayout.kind, Engine::WidgetNodeKind::Button) << "a chest is pressed";
    // The texts the screen writes itself, beside the ones its layout names.
    ExpectTexts(room->layout, {"chest_room_choose_cards", "chest_room_more_unlocks", "chest_room_keys"});

    const auto* idle = db.GetTemplate(kIdlePopupTemplate).Root()->GetComponent<UIIdleRewardPopup>();
    ASSERT_NE(idle, nullptr);
    ExpectBinds(idle->layout, UIIdleRewardPopup::RequiredBindings());
    ExpectTexts(idle->layout, {"idle_double"});
}

// The shipped worlds' rewards: each world has several along its city, placed in (0, 1] in display
// order, every unlock names a skin or core item that exists, and a skin given by a world is one
// the shop does not sell from the start (else the reward would give nothing).
TEST_F(RewardTemplates, TheWorldsRewardsNameWhatExistsAndUnlockEveryKind) {
    // The game's own database: the levels' templates need its layer names.
    GameTest::GameWorld game(TestSupport::DataDir());
    const auto& progression = game.db->Get<ProgressionDef>("levels/progression");
    const auto& meta = game.db->Get<MetaDef>("meta/meta");
    std::map<WorldRewardType, int> kinds;
    for (size_t w = 0; w < progression.levels.size(); ++w) {
        SCOPED_TRACE(testing::Message() << "world " << w + 1);
        const std::vector<WorldRewardUnitDef>& rewards = progression.levels[w].rewards.rewards;
        EXPECT_GE(rewards.size(), 3u);
        float previous = 0;
        for (const WorldRewardUnitDef& r : rewards) {
            SCOPED_TRACE(r.id);
            ++kinds[r.type];
            EXPECT_GT(r.worldRatio, previous) << "in order, never at 0";
            EXPECT_LE(r.worldRatio, 1.0f);
            previous = r.worldRatio;
            if (r.type == WorldRewardType::CURRENCY) {
                EXPECT_GT(r.qty, 0);
            }
            if (r.type == WorldRewardType::UNLOCK_ITEM) {
                const bool found =
                    std::any_of(meta.metaItems.coreItems.begin(), meta.metaItems.coreItems.end(),
                                [&](const auto& item) { return item.Get()->AssetName() == r.id; });
                EXPECT_TRUE(found) << "no core item is named " << r.id;
            }
            if (r.type == WorldRewardType::UNLOCK_SKIN) {
                const auto skin = std::find_if(meta.playerSkins.begin(), meta.playerSkins.end(),
                                               [&](const auto& s) { return DefName(*s.Get()) == r.id; });
                ASSERT_NE(skin, meta.playerSkins.end()) << "no skin is named " << r.id;
                EXPECT_FALSE(skin->Get()->unlocked) << "the shop sells it from the start";
            }
        }
    }
    EXPECT_GE(kinds[WorldRewardType::CURRENCY], 1);
    EXPECT_GE(kinds[WorldRewardType::UNLOCK_ITEM], 1);
    EXPECT_GE(kinds[WorldRewardType::UNLOCK_SKIN], 1);
}

} // namespace
