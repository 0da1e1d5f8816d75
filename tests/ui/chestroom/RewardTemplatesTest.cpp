// The shipped chest-room and idle screens bind every piece their menus drive, and every text they
// name exists in every language.
#include "engine/assets/AssetDatabase.h"
#include "support/GameWorld.h"
#include "support/TestData.h"
#include "toolkit/localization/LocaleDef.h"
#include "ui/chestroom/RewardScreens.h"
#include "ui/chestroom/UIChestRoomPopup.h"
#include "ui/chestroom/UIIdleRewardPopup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

} // namespace
