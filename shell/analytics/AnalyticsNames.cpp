// The names the enumerations of the analytics vocabulary are sent by.
#include <array>

#include "shell/analytics/Analytics.h"
#include "shell/analytics/NameTable.h"

namespace shell {

namespace {

using analytics_names::Lookup;

// Each table lists its strings in the declaration order of its enumeration in Analytics.h, so
// level_start, value 2, pairs with the third string. Insert or reorder in both places together, or
// later values pair with the wrong name. The explicit size rejects surplus strings at compile
// time, but a missing one still compiles and leaves a null pointer at the end.
constexpr std::array<const char*, 17> kFbEvent{
    "NONE", "level_end", "level_start", "tutorial_complete", "spend_virtual_currency", "earn_virtual_currency",
    "ad_rewarded", "ad_interstitial", "visit_shop", "ad_impression", "skill_upgrade", "prompt_ratings", "notification",
    "ad_open", "ad_interstital_end", "ad_rewarded_end", "ad_impression_end"};
// Spelling and case follow the enumerators exactly, including the capital in
// Virtual_currency_name; changing a string changes the name that is sent.
constexpr std::array<const char*, 24> kFbParam{
    "NONE", "level_name", "success", "timespent", "Virtual_currency_name", "value", "item_name", "is_first",
    "placement", "action", "ad_format", "ad_platform", "ad_source", "ad_unit_name", "currency", "skill_name",
    "skill_level", "best_score", "fail", "level_type", "placementid", "click_count", "count", "version"};
// The two failures come last, fail_show at 8 and fail_load at 9, so a new action inserted before
// them shifts both.
constexpr std::array<const char*, 10> kAdAction{"none",      "prompt",   "start",      "shown",     "dismissed",
                                                "close",     "rewarded", "impression", "fail_show", "fail_load"};
constexpr std::array<const char*, 4> kEventAction{"none", "prompt", "accept", "deny"};
constexpr std::array<const char*, 3> kNotiPlacement{"none", "ios", "option"};
constexpr std::array<const char*, 2> kCategory{"Tutorial", "Normal"};
// The digits belong to the name and are not the position: Level01 sits at 2 and Shade01 at 8.
constexpr std::array<const char*, 15> kSubCategory{
    "Firstopen",   "Firstline",   "Level01",     "Level02",     "Level03",     "Level04",     "Level05", "Level06",
    "Shade01",     "Newunlock01", "Newunlock02", "Newunlock03", "VisitShop01", "VisitShop02", "Upgrade"};
constexpr std::array<const char*, 4> kOutcome{"Start", "End", "Open", "Buy"};
// The zero entry is "None" here, "none" in the action and placement tables and "NONE" in the event
// and parameter tables.
constexpr std::array<const char*, 4> kAdType{"None", "interstitial", "reward_video", "banner"};
// Here the number in a name equals its position, from ADFN_ISC_1_CHECK at 1 to ADFN_ISC_10_CALL at
// 10, with S at 0 and E at 11.
constexpr std::array<const char*, 12> kFunnel{
    "ADFN_ISC_S",     "ADFN_ISC_1_CHECK", "ADFN_ISC_2_ON",       "ADFN_ISC_3_LV",  "ADFN_ISC_4_INTER",  "ADFN_ISC_5_N_N",
    "ADFN_ISC_6_TRY", "ADFN_ISC_7_CALLBACK", "ADFN_ISC_8_ID", "ADFN_ISC_9_READY", "ADFN_ISC_10_CALL", "ADFN_ISC_E"};

}  // namespace

// The argument's enumeration type selects the overload and with it the table; scoped enumerations
// don't convert to one another, so equal numeric values can't be mixed up.
const char* Analytics::NameOf(FB_EVENT value) { return Lookup(kFbEvent, value); }
const char* Analytics::NameOf(FB_PARAM value) { return Lookup(kFbParam, value); }
const char* Analytics::NameOf(Ad_Action value) { return Lookup(kAdAction, value); }
const char* Analytics::NameOf(Event_Action value) { return Lookup(kEventAction, value); }
const char* Analytics::NameOf(Noti_Placement value) { return Lookup(kNotiPlacement, value); }
const char* Analytics::NameOf(Custom_Category value) { return Lookup(kCategory, value); }
const char* Analytics::NameOf(Custom_SubCategory value) { return Lookup(kSubCategory, value); }
const char* Analytics::NameOf(Custom_OutCome value) { return Lookup(kOutcome, value); }
const char* Analytics::NameOf(AD_TYPE value) { return Lookup(kAdType, value); }
const char* Analytics::NameOf(FUNNEL_AD_IS value) { return Lookup(kFunnel, value); }

}  // namespace shell
