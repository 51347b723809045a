// The facade's events as they reach the local store: names, parameters in order, gates and once-only
// markers across runs on one data folder.
#include <gmock/gmock.h>

#include "shell/analytics/AdTimers.h"
#include "tests/CaseNames.h"
#include "tests/shell/analytics/AnalyticsFixture.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;
using engine::PlayerPrefs;

using FacadeTest = AnalyticsFixture;

// Runs Init three times on one data folder. The dimension is NEW while the running version equals
// the one kept in C_V, and OLD once they differ.
TEST_F(FacadeTest, FirstRunReportsFirstOpenOnceAndANewInstall) {
    Analytics::Init();
    EXPECT_EQ(PlayerPrefs::GetInt("Firstopen"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("C_V"), "1.4.0");
    EXPECT_THAT(Design(), ElementsAre("initialize", "Tutorial:Firstopen:Start", "custom_dimension01"));
    EXPECT_EQ(ParamsOf("custom_dimension01"), json::parse(R"([["value","NEW"],["build","1.4.0"]])"));

    EndRun();  // the same data folder, a second run of the same version
    StartRun();
    Analytics::Init();
    // Count reads the rows of both runs, so 1 means that the second Init added none.
    EXPECT_EQ(Count("Tutorial:Firstopen:Start"), 1);
    // ParamsOf takes the last row of that name, which is the one from the second run.
    EXPECT_EQ(ParamsOf("custom_dimension01")[0], json::parse(R"(["value","NEW"])"));

    EndRun();  // an update
    engine::Application::version = "1.5.0";
    StartRun();
    Analytics::Init();
    EXPECT_EQ(Count("Tutorial:Firstopen:Start"), 1);
    EXPECT_EQ(ParamsOf("custom_dimension01"), json::parse(R"([["value","OLD"],["build","1.5.0"]])"));
    // The update leaves the version of the first run in place. If it were overwritten, the next
    // start of 1.5.0 would look like a new install.
    EXPECT_EQ(PlayerPrefs::GetString("C_V"), "1.4.0");
}

// The first call sets the preference f_first_tap, and the second then adds a row to neither
// service.
TEST_F(FacadeTest, FirstTapIsReportedOnce) {
    Analytics::EVENT_FirstTap();
    Analytics::EVENT_FirstTap();
    EXPECT_THAT(Design(), ElementsAre("Tutorial:Firstopen:Start"));
    EXPECT_THAT(Firebase(), ElementsAre("f_first_tap"));
    EXPECT_EQ(PlayerPrefs::GetInt("f_first_tap"), 1);
}

// InitSocial comes first because level_start is gated. The row it adds belongs to the "social"
// service, so it does not show up in Design() or Firebase().
TEST_F(FacadeTest, LevelStartSendsProgressionEventAndDesignEvent) {
    InitSocial();
    Analytics::SetUserProperty("segment", "b");
    Analytics::Event_Start(Analytics::PROGRESSION_EVENT, 3);
    // The level number has three forms: plain in "level_3", two digits in "Level03" and three
    // digits in "003".
    EXPECT_THAT(Design(), ElementsAre("Start:level_3", "Tutorial:Level03:Start"));
    EXPECT_EQ(ParamsOf("level_start"), json::parse(R"([["level_name","003"],["segment","b"]])"));
    Analytics::Event_Start(Analytics::PROGRESSION_EVENT, 7, 12, 2);
    // Design() lists every row since the test began, so only the last name is new: level 7 has no
    // Tutorial event, unlike level 3. The two further arguments, 12 and 2, become item_name and
    // level_type, placed before the user property.
    EXPECT_THAT(Design(), ElementsAre("Start:level_3", "Tutorial:Level03:Start", "Start:level_7"));
    EXPECT_EQ(ParamsOf("level_start"),
              json::parse(R"([["level_name","007"],["item_name","012"],["level_type","2"],["segment","b"]])"));
}

// Here playTime is what is passed to Event_Complete, and expected is the timespent that must be
// sent.
struct PlayTimeCase {
    std::string name;
    double playTime;
    double expected;
};

class PlayTimeTest : public AnalyticsFixture, public ::testing::WithParamInterface<PlayTimeCase> {};

// The clock is a plain variable that the test sets, so the time is exact. Start at 100 and
// completion at 130.25 give 30.25 when the play time passed is 0; a play time of 12.5 is sent as
// it is. These values have exact binary forms, so comparing them as JSON needs no tolerance.
TEST_P(PlayTimeTest, CompletionReportsThePlayTime) {
    InitSocial();
    engine::Time::realtimeSinceStartupAsDouble = 100.0;
    Analytics::Event_Start("level", 2);
    engine::Time::realtimeSinceStartupAsDouble = 130.25;
    Analytics::Event_Complete("level", 2, 1, GetParam().playTime);
    EXPECT_EQ(ParamsOf("level_end"),
              json::parse(R"([["level_name","002"],["success","1"],["timespent",)" + json(GetParam().expected).dump() + "]]"));
    EXPECT_THAT(Design(), ElementsAre("Start:level_2", "Tutorial:Level02:Start", "Complete:level_2", "Tutorial:Level02:End"));
    EXPECT_EQ(ParamsOf("Complete:level_2")[2], json::parse(R"(["score",1])"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayTimeTest,
                         ::testing::Values(PlayTimeCase{"zero means since the start", 0.0, 30.25},
                                           PlayTimeCase{"given play time", 12.5, 12.5}),
                         tests::ByName{});

// Level 1 sends tutorial_complete even though success is "0". The last three arguments, 2, 1 and
// 5, add fail, level_type and click_count in that order, the first two as text and the last as a
// number.
TEST_F(FacadeTest, FirstLevelCompletionCompletesTheTutorialWithOptionalParameters) {
    InitSocial();
    Analytics::Event_Complete("level", 1, 0, 3.0, 2, 1, 5);
    EXPECT_THAT(Firebase(), ElementsAre("level_end", "tutorial_complete"));
    EXPECT_EQ(ParamsOf("level_end"), json::parse(R"([["level_name","001"],["success","0"],["timespent",3.0],)"
                                                 R"(["fail","2"],["level_type","1"],["click_count",5]])"));
}

// The flag isDayComplete matters only when complete is true, because the start call does not take
// it.
struct DayCase {
    std::string name;
    int day;
    int step;
    bool complete;
    bool isDayComplete;
    std::vector<std::string> design;
    std::vector<std::string> firebase;
};

class DayTest : public AnalyticsFixture, public ::testing::WithParamInterface<DayCase> {};

// The theme number 1 and the step name "Cook" are the same in every case, so the cases differ only
// by day, step and completion.
TEST_P(DayTest, DayEventsSendTheirFunnel) {
    InitSocial();
    const DayCase& c = GetParam();
    if (c.complete) {
        Analytics::Event_CompleteV2("level", c.day, 1, c.step, "Cook", 1, c.isDayComplete);
    } else {
        Analytics::Event_StartV2("level", c.day, 1, c.step, "Cook");
    }
    EXPECT_EQ(Design(), c.design);
    EXPECT_EQ(Firebase(), c.firebase);
}

// The pairs of cases isolate one rule each. Starting day 2 sends the Tutorial event at step 0 but
// not at step 1, and day 4 has none. A completed step sends level_end only when the day is
// complete, and day 1 adds tutorial_complete. In the Tutorial names of completed days, step 3
// gives "Step3_Cook:End", while step 0 leaves the step part out.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayTest,
    ::testing::Values(
        DayCase{"start day 2 step 1", 2, 1, false, false, {"Start:Day02:Theme01-Step01"}, {"level_start"}},
        DayCase{"start day 2 step 0", 2, 0, false, false, {"Start:Day02:Theme01-Step00", "Tutorial:Day2:Start"}, {"level_start"}},
        DayCase{"start day 4", 4, 0, false, false, {"Start:Day04:Theme01-Step00"}, {"level_start"}},
        DayCase{"day not complete", 2, 3, true, false, {"Complete:Day02:Theme01-Step03", "Tutorial:Day2:Step3_Cook:End"}, {}},
        DayCase{"day 2 complete", 2, 3, true, true, {"Complete:Day02:Theme01-Step03", "Tutorial:Day2:Step3_Cook:End"}, {"level_end"}},
        DayCase{"day 1 complete", 1, 0, true, true, {"Complete:Day01:Theme01-Step00", "Tutorial:Day1:End"},
                {"level_end", "tutorial_complete"}},
        DayCase{"day 4 complete", 4, 0, true, true, {"Complete:Day04:Theme01-Step00"}, {"level_end"}}),
    tests::ByName{});

TEST_F(FacadeTest, GatedEventsWaitForTheSocialSdkAndOthersDoNot) {
    Analytics::Event_Start("level", 1);
    Analytics::Event_Upgrade("speed", 2);
    Analytics::LogFirebase("invalid_ver", Analytics::FB_PARAM::version, "1.4.1");
    Analytics::EVENT_AdInterstitial(Analytics::Ad_Action::shown, "levelend");
    Analytics::EVENT_AdOpen(Analytics::Ad_Action::prompt, "app_start");
    Analytics::EVENT_VisitShop();
    Analytics::LogFirebase("plain");
    // Three of the seven calls leave no row here: level_start, skill_upgrade and invalid_ver. The
    // ad and shop events get through without the social SDK.
    EXPECT_THAT(Firebase(), ElementsAre("ad_interstitial", "ad_open", "visit_shop", "plain"));
    InitSocial();
    Analytics::LogFirebase("invalid_ver", Analytics::FB_PARAM::version, "1.4.1");
    EXPECT_EQ(ParamsOf("invalid_ver"), json::parse(R"([["version","1.4.1"]])"));
}

// The order of the parameters is part of what is checked, so they are compared as arrays of pairs
// rather than as objects.
TEST_F(FacadeTest, ParameterListIsOwnThenExtraThenUserProperties) {
    InitSocial();
    int calls = 0;
    // Counts its calls to show that the value is asked for anew with each event: "s1" in the first
    // and "s2" in the second.
    Analytics::RegistParamAction("session", [&calls] { return "s" + std::to_string(++calls); });
    Analytics::RegistParamAction("empty", nullptr);
    // A provider that throws, like one that is null, gives a null value; the event itself is still
    // sent with its other parameters. The exception is reported as an error naming the parameter.
    Analytics::RegistParamAction("broken", []() -> std::string { throw std::runtime_error("no data"); });
    Analytics::SetUserProperty("tier", "gold");
    // Keeps its place before country instead of moving to the end.
    Analytics::SetUserProperty("tier", "silver");  // replaced in place
    Analytics::SetUserProperty("country", "kr");
    engine::LogCapture log;
    Analytics::Event_Upgrade("speed", 2);
    EXPECT_EQ(ParamsOf("skill_upgrade"),
              json::parse(R"([["skill_name","speed"],["skill_level",2],["session","s1"],["empty",null],["broken",null],)"
                          R"(["tier","silver"],["country","kr"]])"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "broken"));
    Analytics::Event_GetCoin("coin", 50, "reward", "levelend");
    // The event's own four parameters fill places 0 to 3, so the first extra one is at 4.
    EXPECT_EQ(ParamsOf("earn_virtual_currency")[4], json::parse(R"(["session","s2"])"));
    EXPECT_EQ(ParamsOf("earn_virtual_currency")[3], json::parse(R"(["value",50])"));
    // Not an "extra" event: no extra parameters, but the user properties.
    Analytics::Event_Start("level", 9);
    EXPECT_EQ(ParamsOf("level_start"), json::parse(R"([["level_name","009"],["tier","silver"],["country","kr"]])"));
    // The store's row carries the event-analytics user properties, which the SDK got once it was ready.
    EXPECT_EQ(json::parse(Rows().back().userProperties), json::parse(R"({"country":"kr","tier":"silver"})"));
}

// Steps 0 to 4 are tried, but only 1, 2 and 3 send an event; both neighbours outside that range
// are ignored.
TEST_F(FacadeTest, UnlocksShadesAndShopsAreDesignEvents) {
    for (int step = 0; step <= 4; ++step) Analytics::EVENT_NewUnlock(step);
    Analytics::EVENT_StartShade(2);
    Analytics::EVENT_EndShade(2);
    Analytics::EVENT_VisitShop02();
    Analytics::EVENT_BuyUpgrade();
    EXPECT_THAT(Design(), ElementsAre("Tutorial:Newunlock01:Open", "Tutorial:Newunlock02:Open", "Tutorial:Newunlock03:Open",
                                      "Tutorial:Shade_2:Start", "Tutorial:Shade_2:End", "Normal:VisitShop02:Start",
                                      "Normal:Upgrade:Buy"));
    // Of these calls only the shop visit also reaches event-analytics, and it does so without the
    // social SDK.
    EXPECT_THAT(Firebase(), ElementsAre("visit_shop"));
}

// The field before is the count held by the record ahead of the impression, so the event itself
// carries before + 1.
struct ImpressionCase {
    std::string name;
    int before;
    std::vector<std::string> social;
};

class ImpressionTest : public AnalyticsFixture, public ::testing::WithParamInterface<ImpressionCase> {};

TEST_P(ImpressionTest, AdImpressionCountsAndSendsMilestones) {
    InitSocial();
    // Keeps the ad count in memory and counts the saves. The other two counters are fixed at 0, as
    // this test sends only ad impressions.
    struct Record : ImpressionRecord {
        int ad = 0, saves = 0;
        int AdImpressionCount() override { return ad; }
        void SetAdImpressionCount(int count) override { ad = count; }
        int IsImpressionCount() override { return 0; }
        void SetIsImpressionCount(int) override {}
        int RvImpressionCount() override { return 0; }
        void SetRvImpressionCount(int) override {}
        void Save() override { ++saves; }
    };
    auto record = std::make_shared<Record>();
    record->ad = GetParam().before;
    Analytics::SetImpressionRecord(record);
    Analytics::EVENT_AdImpression();
    EXPECT_EQ(record->ad, GetParam().before + 1);
    // One impression must lead to exactly one save, or the new count could be lost or written
    // needlessly.
    EXPECT_EQ(record->saves, 1);
    EXPECT_EQ(ParamsOf("ad_impression_end"), json::parse("[[\"count\"," + std::to_string(record->ad) + "]]"));
    std::vector<std::string> social = Names("social");
    // InitSocial has put this row there, so the list is not empty; erasing from an empty vector
    // would be undefined.
    social.erase(social.begin());  // sdk_initialize
    EXPECT_EQ(social, GetParam().social);
}

// Going from 9 to 10 and from 99 to 100 sends the milestone next to the plain event. Going from
// 109 to 110 does not, which shows that the rule is not simply every tenth impression.
INSTANTIATE_TEST_SUITE_P(Cases, ImpressionTest,
                         ::testing::Values(ImpressionCase{"first", 0, {"AdImpression"}},
                                           ImpressionCase{"tenth", 9, {"AdImpression", "AdImpression_10"}},
                                           ImpressionCase{"hundredth", 99, {"AdImpression", "AdImpression_100"}},
                                           ImpressionCase{"hundred and tenth", 109, {"AdImpression"}}),
                         tests::ByName{});

// With one shared counter the rewarded event would carry 3 instead of 1.
TEST_F(FacadeTest, InterstitialAndRewardedImpressionsCountSeparately) {
    InitSocial();
    Analytics::EVENT_IsImpression();
    Analytics::EVENT_IsImpression();
    Analytics::EVENT_RvImpression();
    EXPECT_EQ(ParamsOf("ad_interstital_end"), json::parse(R"([["count",2]])"));
    EXPECT_EQ(ParamsOf("ad_rewarded_end"), json::parse(R"([["count",1]])"));
}

// Before any load failure the reason is "unknown". The failure to load is remembered, and the next
// close without a reward turns its code into "no_fill".
TEST_F(FacadeTest, RewardedAdClosedWithoutRewardSendsTheLastErrorReason) {
    Analytics::EVENT_AdReward(Analytics::Ad_Action::close, "shopcoin", false);
    EXPECT_EQ(ParamsOf("ad:FailedShow:RewardedVideo")[4], json::parse(R"(["no_ad_reason","unknown"])"));
    Analytics::HandleRewardedAdFailedToLoad("shopcoin", 509);
    Analytics::EVENT_AdReward(Analytics::Ad_Action::close, "shopcoin", false);
    EXPECT_EQ(ParamsOf("ad:FailedShow:RewardedVideo"),
              json::parse(R"([["action","FailedShow"],["ad_type","RewardedVideo"],["ad_network","ironsource"],)"
                          R"(["placement","shopcoin"],["no_ad_reason","no_fill"]])"));
    // fail_load itself sends no game-analytics event, and ad_rewarded is gated.
    EXPECT_EQ(Count("ad:FailedShow:RewardedVideo"), 2);
    EXPECT_THAT(Firebase(), IsEmpty());
}

// The rewarded failure comes first and with a code of its own, so the reasons checked below show
// that each kind of ad reports the code given to its own handler.
TEST_F(FacadeTest, InterstitialFailuresAndBannerUseTheirOwnCodes) {
    Analytics::HandleRewardedAdFailedToLoad("a", 520);
    Analytics::HandleInterstitialFailedToShow("levelend", 1036);
    Analytics::HandleBannerFailedToLoad(526);
    Analytics::HandleBannerOpened();
    Analytics::HandleInterstitialLeftApplication("levelend");
    Analytics::EVENT_AdInterstitial(Analytics::Ad_Action::impression, "levelend");
    EXPECT_THAT(Design(), ElementsAre("ad:FailedShow:Interstitial", "ad:FailedShow:Banner", "ad:Clicked:Banner",
                                      "ad:Clicked:Interstitial", "ad:Show:Interstitial"));
    EXPECT_EQ(ParamsOf("ad:FailedShow:Interstitial")[4], json::parse(R"(["no_ad_reason","invalid_request"])"));
    EXPECT_EQ(ParamsOf("ad:FailedShow:Banner")[4], json::parse(R"(["no_ad_reason","unable_to_precache"])"));
    // A banner has no placement, but the parameter is sent as an empty text, which keeps the
    // reason at index 4 as for the other ads.
    EXPECT_EQ(ParamsOf("ad:FailedShow:Banner")[3], json::parse(R"(["placement",""])"));
    // The banner calls add nothing here, and the three interstitial calls give two rows, the later
    // one being the impression.
    EXPECT_THAT(Firebase(), ElementsAre("ad_interstitial", "ad_interstitial"));
    EXPECT_EQ(ParamsOf("ad_interstitial")[1], json::parse(R"(["action","impression"])"));
}

TEST_F(FacadeTest, RewardedAdShowCarriesTheTimedDuration) {
    Analytics::HandleRewardedAdOpening("flag");
    Analytics::EVENT_AdReward(Analytics::Ad_Action::start, "flag", true);
    // The ad was opened only just before, so less than a whole second has passed and the duration
    // is 0.
    EXPECT_EQ(ParamsOf("ad:Show:RewardedVideo")[4], json::parse(R"(["duration",0])"));
    Analytics::HandleAdClickedEvent("unit");  // gated: nothing
    InitSocial();
    Analytics::HandleAdClickedEvent("unit");
    Analytics::EVENT_AdReward(Analytics::Ad_Action::rewarded, "flag", true);
    // Only one AdClick follows the SDK's own event although the handler was called twice: the
    // click before InitSocial was dropped, not kept for later.
    EXPECT_THAT(Names("social"), ElementsAre("sdk_initialize", "AdClick"));
    EXPECT_EQ(ParamsOf("ad_rewarded"), json::parse(R"([["placement","flag"],["action","rewarded"],["is_first",1]])"));
}

// The enumerators are sent by name, and the placement goes first although it is the second
// argument.
TEST_F(FacadeTest, MobileNotificationSendsNames) {
    InitSocial();
    Analytics::EVENT_MobileNotification(Analytics::Event_Action::accept, Analytics::Noti_Placement::ios);
    EXPECT_EQ(ParamsOf("notification"), json::parse(R"([["placement","ios"],["action","accept"]])"));
}

// EndRun closes the preference store and StartRun opens it again, so the marker must come from the
// data folder and not from memory.
TEST_F(FacadeTest, SentOnceMarkersPersist) {
    EXPECT_FALSE(Analytics::IsSendedEvent("first_visit_shop"));
    Analytics::SetSendedEvent("first_visit_shop");
    EndRun();
    StartRun();
    EXPECT_TRUE(Analytics::IsSendedEvent("first_visit_shop"));
}

TEST_F(FacadeTest, SnapshotSectionCountsByNameOverEveryRun) {
    Analytics::Init();
    EndRun();
    StartRun();
    Analytics::Init();
    json section = AnalyticsSnapshotSection();
    EXPECT_EQ(section["counts"]["Tutorial:Firstopen:Start"], 1);
    EXPECT_EQ(section["counts"]["initialize"], 2);
    // The first run stores three events and the second only two, because the first-open event is
    // not repeated: 3 + 2 = 5.
    EXPECT_EQ(section["events"], 5);
    EXPECT_EQ(section["store"], StoreFile().string());
    ASSERT_EQ(section["last"].size(), 5u);
    // The list runs from oldest to newest, so its end is the last event of the second run.
    EXPECT_EQ(section["last"].back()["name"], "custom_dimension01");
}

// Needs no data folder, so it does not use the fixture. The timer reads a clock held in a local
// variable, which the test moves by hand.
TEST(AdTimersTest, StopGivesTheSecondsRunOutsidePauses) {
    std::chrono::steady_clock::time_point now{};
    AdTimers timers([&now] { return now; });
    using std::chrono::milliseconds;
    timers.Start("flag");
    now += milliseconds(4000);
    timers.Pause("flag");
    now += milliseconds(60000);  // away from the app
    // Pausing a paused timer and resuming a running one must change nothing. The time counted is
    // 4000 + 2900 = 6900 ms, and Stop gives 6 because it cuts off the part of a second instead of
    // rounding to 7.
    timers.Pause("flag");
    timers.Resume("flag");
    timers.Resume("flag");
    now += milliseconds(2900);
    EXPECT_EQ(timers.Stop("flag"), 6);
    // Stop removes the timer, so a second Stop gives 0, just as for a name that was never started.
    EXPECT_EQ(timers.Stop("flag"), 0);  // forgotten
    EXPECT_EQ(timers.Stop("never"), 0);
}

}  // namespace
}  // namespace shell::test
