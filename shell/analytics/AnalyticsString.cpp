/*
 * Gives the enumerators of AnalyticsString their text by handing each value to Lookup with the
 * table for its type. Each table lists its names in the order of the enumeration's declaration,
 * and the two must be changed together.
 */
#include "shell/analytics/AnalyticsString.h"

#include <array>
#include <cstddef>

#include "shell/analytics/NameTable.h"

namespace shell {

namespace {

using analytics_names::Lookup;

// "shopcoin" and "shop_coin" are separate entries. If the size is raised without adding a name,
// the compiler fills the gap with a null pointer and reports nothing.
constexpr std::array<const char*, 23> kAdPlacement{
    "none",          "flag",       "shopcoin",  "shopopen_cool_", "levelend",    "unlock_cool_",
    "treasurebox",   "colorchange", "levelend_ad3x", "shop_coin", "shop_item_", "shadow_open",
    "undo",          "redo",       "skinshop",  "ThemePurchase", "special_enter", "magic_mid",
    "magic_end",     "bonus_enter", "jump_daily", "ThemeUnlock",  "ThemeAdCo"};
constexpr std::array<const char*, 3> kItemType{"buy", "reward", "holiday_item"};
constexpr std::array<const char*, 10> kItemId{"LevelEnd",     "RoundEnd",     "LevelendAd3x", "LevelendAd",
                                              "Shop",         "SkinShop",     "LevelendPlay", "RandomUnlock",
                                              "TreasureShop", "BonusGame"};
// Shares names with kAdPlacement at other positions: "levelend_ad3x" is at index 5 here and 8
// there, so the tables cannot be merged.
constexpr std::array<const char*, 11> kFbPlacement{"flag",          "shopcoin",      "shopopen_cool_", "levelend",
                                                   "unlock_cool_",  "levelend_ad3x", "skinshop",       "levelend_play",
                                                   "skinshop_cute", "random_unlock", "app_start"};

}  // namespace

const char* AnalyticsString::NameOf(AD_Placement value) { return Lookup(kAdPlacement, value); }
const char* AnalyticsString::NameOf(ItemType value) { return Lookup(kItemType, value); }
const char* AnalyticsString::NameOf(ItemID value) { return Lookup(kItemId, value); }
const char* AnalyticsString::NameOf(FB_Placement value) { return Lookup(kFbPlacement, value); }

}  // namespace shell
