// The analytics vocabulary: formatted identifiers, the names enumerations are sent by, ad error reasons.
#include <gtest/gtest.h>

#include "shell/analytics/Analytics.h"
#include "shell/analytics/AnalyticsFormat.h"
#include "shell/analytics/AnalyticsString.h"
#include "tests/CaseNames.h"

namespace shell::test {
namespace {

namespace fmt = analytics_format;

// A text and what it should be. The call under test is made while the table of cases is built, so
// the test body only compares two strings and one body serves formatters, name tables and
// constants alike.
struct FormatCase {
    std::string name;
    std::string got;
    std::string expected;
};

// Needs no set-up of its own. Two tables are run through it, Identifiers and Names, and a new text
// is covered by adding a row to either.
class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, GivesTheFixedText) { EXPECT_EQ(GetParam().got, GetParam().expected); }

// Padding sets a least number of digits and never cuts: 7 gives "007" and 1234 stays "1234". The
// minus sign is not counted as a digit, so -7 gives "-007", where printf's %03d would give "-07".
// For the day funnel only step 0 drops the step and its name: TutorialDay(2, 0, "Cook") is "Day2",
// while step -1 still gives "Day1:Step-1_x". A check for steps above zero would break that last
// row.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, FormatTest,
    ::testing::Values(FormatCase{"D3 pads to three digits", fmt::D3(7), "007"},
                      FormatCase{"D3 keeps longer numbers", fmt::D3(1234), "1234"},
                      FormatCase{"D3 of zero", fmt::D3(0), "000"},
                      FormatCase{"D3 of a negative", fmt::D3(-7), "-007"},
                      FormatCase{"Day pads to two digits", fmt::Day(1), "Day01"},
                      FormatCase{"Day keeps three digits", fmt::Day(123), "Day123"},
                      FormatCase{"theme and step", fmt::ThemeStep(2, 5), "Theme02-Step05"},
                      FormatCase{"progression name", fmt::Joined(Analytics::PROGRESSION_EVENT, 3), "level_3"},
                      FormatCase{"design event", fmt::Design("Tutorial", "Level01", "Start"), "Tutorial:Level01:Start"},
                      FormatCase{"day funnel without step", fmt::TutorialDay(2, 0, "Cook"), "Day2"},
                      FormatCase{"day funnel with step", fmt::TutorialDay(2, 3, "Cook"), "Day2:Step3_Cook"},
                      FormatCase{"day funnel with negative step", fmt::TutorialDay(1, -1, "x"), "Day1:Step-1_x"},
                      FormatCase{"shade", fmt::Shade(4), "Shade_4"},
                      FormatCase{"impression milestone", fmt::AdImpressionMilestone(10), "AdImpression_10"}),
    tests::ByName{});

// The first and last value of each enumeration, and those whose texts are easy to get wrong: a
// misaligned name table shows at its end.
INSTANTIATE_TEST_SUITE_P(
    Names, FormatTest,
    ::testing::Values(
        FormatCase{"FB_EVENT first", Analytics::NameOf(Analytics::FB_EVENT::NONE), "NONE"},
        FormatCase{"FB_EVENT interstitial end", Analytics::NameOf(Analytics::FB_EVENT::ad_interstital_end), "ad_interstital_end"},
        FormatCase{"FB_EVENT last", Analytics::NameOf(Analytics::FB_EVENT::ad_impression_end), "ad_impression_end"},
        FormatCase{"FB_PARAM currency name", Analytics::NameOf(Analytics::FB_PARAM::Virtual_currency_name), "Virtual_currency_name"},
        FormatCase{"FB_PARAM last", Analytics::NameOf(Analytics::FB_PARAM::version), "version"},
        FormatCase{"Ad_Action last", Analytics::NameOf(Analytics::Ad_Action::fail_load), "fail_load"},
        FormatCase{"Event_Action last", Analytics::NameOf(Analytics::Event_Action::deny), "deny"},
        FormatCase{"Noti_Placement last", Analytics::NameOf(Analytics::Noti_Placement::option), "option"},
        FormatCase{"Custom_Category last", Analytics::NameOf(Analytics::Custom_Category::Normal), "Normal"},
        FormatCase{"Custom_SubCategory last", Analytics::NameOf(Analytics::Custom_SubCategory::Upgrade), "Upgrade"},
        FormatCase{"Custom_OutCome last", Analytics::NameOf(Analytics::Custom_OutCome::Buy), "Buy"},
        FormatCase{"AD_TYPE last", Analytics::NameOf(Analytics::AD_TYPE::banner), "banner"},
        FormatCase{"FUNNEL_AD_IS last", Analytics::NameOf(Analytics::FUNNEL_AD_IS::ADFN_ISC_E), "ADFN_ISC_E"},
        FormatCase{"AD_Placement last", AnalyticsString::NameOf(AnalyticsString::AD_Placement::ThemeAdCo), "ThemeAdCo"},
        FormatCase{"ItemType last", AnalyticsString::NameOf(AnalyticsString::ItemType::holiday_item), "holiday_item"},
        FormatCase{"ItemID last", AnalyticsString::NameOf(AnalyticsString::ItemID::BonusGame), "BonusGame"},
        FormatCase{"FB_Placement last", AnalyticsString::NameOf(AnalyticsString::FB_Placement::app_start), "app_start"},
        FormatCase{"coin", AnalyticsString::COIN, "coin"},
        FormatCase{"ad network", Analytics::SDK_NAME, "ironsource"}),
    tests::ByName{});

// An error code of the ad network and the reason it should be reported as.
struct ReasonCase {
    int code;
    GAAdError reason;
};

// Works on the code alone, so no analytics run is started for it.
class AdErrorTest : public ::testing::TestWithParam<ReasonCase> {};

// The reasons are compared by name, so a failure prints words and not enumeration numbers. Making
// one side a std::string ensures that the characters are compared and not two pointers.
TEST_P(AdErrorTest, MapsTheNetworkCodeToAReason) {
    EXPECT_EQ(NameOf(Analytics::getLatestAdError(GetParam().code)), std::string(NameOf(GetParam().reason)));
}

// The rows include the neighbours of mapped codes, because the mapping goes by single codes and
// not by ranges. 524 and 526 are UnableToPrecache but 525 between them is Unknown; 508 and 510 are
// InternalError but 509 is NoFill; 1023 is InvalidRequest but 1024 is Unknown. Folding the codes
// into ranges would fail here.
INSTANTIATE_TEST_SUITE_P(Codes, AdErrorTest,
                         ::testing::Values(ReasonCase{508, GAAdError::InternalError}, ReasonCase{510, GAAdError::InternalError},
                                           ReasonCase{509, GAAdError::NoFill}, ReasonCase{520, GAAdError::Offline},
                                           ReasonCase{524, GAAdError::UnableToPrecache},
                                           ReasonCase{526, GAAdError::UnableToPrecache},
                                           ReasonCase{1022, GAAdError::InvalidRequest},
                                           ReasonCase{1023, GAAdError::InvalidRequest},
                                           ReasonCase{1036, GAAdError::InvalidRequest},
                                           ReasonCase{1037, GAAdError::InvalidRequest},
                                           ReasonCase{1024, GAAdError::Unknown}, ReasonCase{0, GAAdError::Unknown},
                                           ReasonCase{525, GAAdError::Unknown}),
                         [](const auto& info) {
                             // Several codes share a reason, so the code is part of the name to
                             // keep test names unique, as GoogleTest requires. The text has
                             // spaces, which are not allowed in test names, so it goes through
                             // CaseName first.
                             return tests::CaseName("code " + std::to_string(info.param.code) + " " +
                                                    NameOf(info.param.reason));
                         });

}  // namespace
}  // namespace shell::test
