// The balance figures of timelines small enough to check by eye, and the reader's answer to broken files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/balance/BalanceFigures.h"
#include "app/balance/TimelineCsv.h"
#include "tests/CaseNames.h"

namespace {

using namespace balance;

Timeline Parse(const std::string& csv) {
    std::istringstream in("time,event,name,money,progression\n" + csv);
    return ParseTimeline(in, "test.csv");
}

// Levels -1 and 0 come with the empty hospital and are no reward; restored unlocks are none either.
const char* kRun =
    "0.00,start,,0,0\n"
    "0.00,level,-1,0,0\n"
    "0.85,level,0,100,0\n"
    "0.90,restored,Reception,100,4\n"
    "10.00,unlock,BedA1,0,8\n"
    "10.00,money,,0,8\n"
    "70.00,unlock,BedA2,10,12\n"
    "250.00,unlock,NurseA,5,20\n"
    "250.00,level,1,5,20\n"
    "300.00,unlock,BedB1,7,26\n"
    "400.00,money,,90,26\n";

TEST(BalanceFigures, RewardsGapsAndTheTimeEverythingOpened) {
    const Timeline timeline = Parse(kRun);
    // Reception has only a restored row, yet it is in the set that must open. That allOpen is
    // found at all shows that a restored unlock counts as open, though it earns no reward.
    const RunFigures run = Figures(timeline, {"Reception", "BedA1", "BedA2", "NurseA", "BedB1"});
    std::vector<std::string> names;
    for (const Reward& reward : run.rewards) names.push_back(reward.name);
    // NurseA and level 1 share the time 250 and keep the order of their rows. Being at one moment
    // they add no gap between them, so five rewards give four gaps.
    EXPECT_THAT(names, ::testing::ElementsAre("BedA1", "BedA2", "NurseA", "level 1", "BedB1"));
    ASSERT_TRUE(run.firstUnlock);
    EXPECT_DOUBLE_EQ(*run.firstUnlock, 10.0);
    // From the start: 10, 60, 180 and 50 s; the stretch after the last unlock is no gap, all being open.
    ASSERT_EQ(run.gaps.size(), 4u);
    // The gap from 70 to 250 lasts 180 s, the longest of the four.
    EXPECT_DOUBLE_EQ(run.longestGap.from, 70.0);
    EXPECT_DOUBLE_EQ(run.longestGap.to, 250.0);
    ASSERT_TRUE(run.allOpen);
    EXPECT_DOUBLE_EQ(*run.allOpen, 300.0);
}

TEST(BalanceFigures, AnUnfinishedRunEndsWithAGapToItsEnd) {
    // BedB2 is in no row, so the run never has everything open and the wait after the last unlock
    // counts: from 300 to the final row at 400.
    const RunFigures run = Figures(Parse(kRun), {"Reception", "BedA1", "BedA2", "NurseA", "BedB1", "BedB2"});
    EXPECT_FALSE(run.allOpen);
    // Asserted rather than expected, because back() on an empty vector is undefined.
    ASSERT_FALSE(run.gaps.empty());
    EXPECT_DOUBLE_EQ(run.gaps.back().from, 300.0);
    EXPECT_DOUBLE_EQ(run.gaps.back().to, 400.0);
}

TEST(BalanceFigures, TableGivesMedianAndRangeAcrossRuns) {
    const std::vector<Timeline> timelines = {
        Parse("0.00,start,,0,0\n20.00,unlock,A,0,4\n200.00,unlock,B,0,8\n"),
        Parse("0.00,start,,0,0\n30.00,unlock,A,0,4\n100.00,unlock,B,0,8\n"),
        Parse("0.00,start,,0,0\n50.00,unlock,A,0,4\n150.00,money,,0,4\n"),
    };
    // The names are gathered over all runs before any figures are made. That is how the third run,
    // which has no row for B, is known to be unfinished.
    const std::set<std::string> everything = AllUnlocks(timelines);
    std::vector<RunFigures> runs;
    for (const Timeline& timeline : timelines) runs.push_back(Figures(timeline, everything));
    // The last argument is the threshold in seconds for a gap that is too long. Of the longest
    // gaps 180, 70 and 100 only the first exceeds 120, hence one run over it.
    const BalanceTable table = Tabulate(runs, everything, 120.0);
    ASSERT_EQ(table.unlocks.size(), 2u);
    EXPECT_EQ(table.unlocks[0].name, "A");
    EXPECT_EQ(table.unlocks[0].opens.count, 3);
    EXPECT_DOUBLE_EQ(table.unlocks[0].opens.median, 30.0);
    EXPECT_DOUBLE_EQ(table.unlocks[0].opens.min, 20.0);
    EXPECT_DOUBLE_EQ(table.unlocks[0].opens.max, 50.0);
    // A count covers only the runs that opened the unlock: B opened at 200 and 100, which puts the
    // median at 150, and the third run is left out instead of entering as zero.
    EXPECT_EQ(table.unlocks[1].opens.count, 2);
    EXPECT_DOUBLE_EQ(table.unlocks[1].opens.median, 150.0);  // an even count: between the middle two
    // Longest gaps 180, 70 and 100 (the third run never opened B).
    EXPECT_DOUBLE_EQ(table.longestGap.median, 100.0);
    EXPECT_DOUBLE_EQ(table.longestGap.max, 180.0);
    EXPECT_EQ(table.runsOverThreshold, 1);
    // The first two runs had everything open at 200 and 100, so the count is two and the maximum
    // 200.
    EXPECT_EQ(table.allOpen.count, 2);
    EXPECT_DOUBLE_EQ(table.allOpen.max, 200.0);
}

TEST(BalanceFigures, TheLevelsZonesAreEverythingEvenWhenNoRunOpenedThem) {
    // B appears only in a zone row. Taken from unlock rows alone, the set would be just A and the
    // run would wrongly count as finished.
    const std::vector<Timeline> timelines = {Parse("0.00,start,,0,0\n0.00,zone,A,0,0\n0.00,zone,B,0,0\n20.00,unlock,A,0,4\n")};
    EXPECT_EQ(AllUnlocks(timelines), (std::set<std::string>{"A", "B"}));
    const RunFigures run = Figures(timelines[0], AllUnlocks(timelines));
    EXPECT_FALSE(run.allOpen);
}

// One faulty text and the complete message it must give. The message is compared as a whole, so a
// change of wording in the reader has to be made here as well.
struct BrokenFile {
    std::string name;
    std::string text;
    std::string error;
};

class BrokenTimeline : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenTimeline, IsRefusedNamingTheLineAndTheFault) {
    std::istringstream in(GetParam().text);
    try {
        ParseTimeline(in, "run.csv");
        // Reached only if no exception came. An exception of another type is not caught here and
        // fails the test through GoogleTest.
        FAIL() << "accepted";
    } catch (const TimelineError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

const std::string kHead = "time,event,name,money,progression\n";
// Each text has a single fault, so the message cannot depend on the order of the checks. The row
// for BadProgression ends in a comma: it still has five fields, the last one empty, and so gets
// past the check that stops ShortRow.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTimeline,
    ::testing::Values(BrokenFile{"Empty", "", "run.csv: empty file, expected the header 'time,event,name,money,progression'"},
                      BrokenFile{"OtherHeader", "t,e\n", "run.csv:1: expected the header 'time,event,name,money,progression'"},
                      BrokenFile{"ShortRow", kHead + "1.0,unlock,A,0\n", "run.csv:2: expected 5 fields, found 4"},
                      BrokenFile{"BadTime", kHead + "x,unlock,A,0,4\n", "run.csv:2: bad time 'x'"},
                      BrokenFile{"NegativeTime", kHead + "-1,unlock,A,0,4\n", "run.csv:2: bad time '-1'"},
                      BrokenFile{"BadMoney", kHead + "1,unlock,A,1e3,4\n", "run.csv:2: bad money '1e3'"},
                      BrokenFile{"BadProgression", kHead + "1,unlock,A,0,\n", "run.csv:2: bad progression ''"},
                      BrokenFile{"NoEvent", kHead + "1,,A,0,4\n", "run.csv:2: empty event"},
                      BrokenFile{"TimeGoesBack", kHead + "5,money,,0,0\n4,money,,0,0\n", "run.csv:3: time goes backwards"}),
    tests::ByName{});

}  // namespace
