#pragma once
// The feature switches the run asks about, always with the cache on: once asked, an answer stands
// for the application's lifetime.
#include <string_view>

namespace Wavecity::RunFeatures {

inline constexpr std::string_view MapLevelDesign = "Map_Level_Design";
inline constexpr std::string_view MapParts = "Map_Parts";
inline constexpr std::string_view AdsProgression = "Ads_Progression";
inline constexpr std::string_view ChestPoolV2 = "Chest_Pool_V2";

bool IsActive(std::string_view feature);

} // namespace Wavecity::RunFeatures
