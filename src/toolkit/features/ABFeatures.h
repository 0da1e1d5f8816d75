/*
 * Gives the feature switch ids names known at compile time, so that a caller writes
 * ABFeatures::CHEST_ROOM and a mistyped name fails to build. The controller passes the id to its
 * evaluator, which looks it up among the features of the definition and keys its cache by it. An
 * id that the definition does not declare is answered false without an error, so the text here and
 * in the authored data must agree.
 */
#pragma once
// The ids of every feature switch the game asks about (ABFeaturesController::IsFeatureActive). Ids are
// compared exactly, case included; a few keep the spelling the remote configuration already uses.
#include <string_view>

namespace Toolkit {

// Holds constants and needs no instance. The views point at string literals, which live as long as
// the program, so they can be kept without a copy. A new id goes in twice, as a constant and as an
// entry of All, since nothing ties the two together at compile time.
struct ABFeatures {
    static constexpr std::string_view Ads_Banner = "Ads_Banner";
    static constexpr std::string_view Ads_Interstitials = "Ads_Interstitials";
    static constexpr std::string_view Ads_Rewarded = "Ads_Rewarded";
    static constexpr std::string_view Ads_Cross_Promotion = "Ads_Cross_Promotion";
    // Lookups compare the text, not the constant's name: this one is found as LvlUp_RV_Take_All,
    // while FEAT_ADS_BEFORE_LVLUP writes the same word as Lvlup.
    static constexpr std::string_view FEAT_LVLUP_RV_TAKE_ALL = "LvlUp_RV_Take_All";
    static constexpr std::string_view FEAT_ADS_BEFORE_LVLUP = "Ads_Before_Lvlup";
    // The letters of the value are the id as they stand; data that spells it differently declares
    // another feature, and this one is then answered false.
    static constexpr std::string_view NO_FS_FIRST_UPGRADE = "No_Fs_First_Ugprade";
    static constexpr std::string_view LEADERBOARD = "Leaderboard";
    static constexpr std::string_view SOUNDS_DEFAULT_ON = "Sounds_Default_On";
    static constexpr std::string_view MAP_PARTS = "Map_Parts";
    static constexpr std::string_view FEAT_ITEMS_WEIGHT = "Items_Weight";
    static constexpr std::string_view FEAT_CHEST_POOL_V2 = "Chest_Pool_V2";
    static constexpr std::string_view CHEST_ROOM = "Chest_Room";
    static constexpr std::string_view CITY_BUILDING = "City_Building";
    static constexpr std::string_view NOTIFICATIONS = "Notifications";
    static constexpr std::string_view PLAYER_HP_2 = "Player_HP_2";
    static constexpr std::string_view ADS_PROGRESSION = "Ads_Progression";
    static constexpr std::string_view ALT_UNLOCK = "Alt_Unlock";
    static constexpr std::string_view FS_3_LVL_MIN = "FS_3_Lvl_Min";
    static constexpr std::string_view FS_1ST_60s = "FS_1st_60s";
    static constexpr std::string_view MAP_LEVEL_DESIGN = "Map_Level_Design";
    static constexpr std::string_view PICKUP_WAIT_END_STAGE_AUTO_PICK = "Pickup_Wait_End_Stage_Auto_Pick";
    static constexpr std::string_view FS_END_STAGE = "FS_End_Stage";
    static constexpr std::string_view BUFFS_COLLECTION = "Buffs_Collection";

    // Every id above, in this order (for tools and for checking the defaults file).
    static constexpr std::string_view All[] = {Ads_Banner,
                                               Ads_Interstitials,
                                               Ads_Rewarded,
                                               Ads_Cross_Promotion,
                                               FEAT_LVLUP_RV_TAKE_ALL,
                                               FEAT_ADS_BEFORE_LVLUP,
                                               NO_FS_FIRST_UPGRADE,
                                               LEADERBOARD,
                                               SOUNDS_DEFAULT_ON,
                                               MAP_PARTS,
                                               FEAT_ITEMS_WEIGHT,
                                               FEAT_CHEST_POOL_V2,
                                               CHEST_ROOM,
                                               CITY_BUILDING,
                                               NOTIFICATIONS,
                                               PLAYER_HP_2,
                                               ADS_PROGRESSION,
                                               ALT_UNLOCK,
                                               FS_3_LVL_MIN,
                                               FS_1ST_60s,
                                               MAP_LEVEL_DESIGN,
                                               PICKUP_WAIT_END_STAGE_AUTO_PICK,
                                               FS_END_STAGE,
                                               BUFFS_COLLECTION};
};

} // namespace Toolkit
