// The local analytics store: rows as a person reads them, kept across runs, a damaged file set aside.
#include <gmock/gmock.h>

#include <sqlite3.h>

#include <fstream>

#include "tests/CaseNames.h"
#include "tests/shell/analytics/AnalyticsFixture.h"

namespace shell::test {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

using StoreTest = AnalyticsFixture;

// Records one event straight into the store and reads it back, so the stored text of each column
// is pinned down. The parameters hold a string, an integer, a repeated key, a fraction and an
// empty value, because each has its own JSON form and a map-like container would lose the second
// "a".
TEST_F(StoreTest, RowHoldsTimeServiceNameParametersInOrderAndUserProperties) {
    // The time is in milliseconds since 1970 UTC: 1767052800 s is exactly 20452 days, so the clock
    // part of the text is midnight and only the 123 ms are left to show in the fraction.
    LocalAnalytics::Store()->Record({std::chrono::system_clock::time_point(std::chrono::milliseconds(1767052800123)),
                                     AnalyticsService::EventAnalytics,
                                     "level_end",
                                     {{"z", std::string("last?")}, {"a", std::int64_t{7}}, {"a", 1.5}, {"none", std::nullopt}},
                                     std::make_shared<const std::string>(R"({"tier":"gold"})")});
    std::vector<StoredEvent> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].time, "2025-12-30T00:00:00.123Z");
    EXPECT_EQ(rows[0].service, "event-analytics");
    EXPECT_EQ(rows[0].name, "level_end");
    // Order kept and nothing de-duplicated.
    EXPECT_EQ(json::parse(rows[0].params), json::parse(R"([["z","last?"],["a",7],["a",1.5],["none",null]])"));
    // Compared as raw text, while the parameters are parsed first: the user properties must come
    // back character for character.
    EXPECT_EQ(rows[0].userProperties, R"({"tier":"gold"})");
    EXPECT_FALSE(rows[0].sent);
}

TEST_F(StoreTest, EventsSurviveTheEndOfTheRunInOrder) {
    // The number in each name lets the loop at the end check the order as well as the count.
    for (int i = 0; i < 500; ++i) Analytics::LogFirebase("e" + std::to_string(i));
    EndRun();  // no flush asked for: stopping writes what is queued
    StartRun();
    std::vector<StoredEvent> rows = Rows();
    // An ASSERT, because the loop below indexes 500 rows and must not run on a shorter list.
    ASSERT_EQ(rows.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(rows[static_cast<size_t>(i)].name, "e" + std::to_string(i));
}

// One kind of damage. The content is written to the store file as it is, except for the text
// "wrong schema", which the test takes as a request to build a real database with other columns.
struct DamageCase {
    std::string name;
    std::string content;
};

class DamagedStoreTest : public AnalyticsFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndANewStoreBegun) {
    // The run ends before its file is replaced, so that the StartRun below is the one that meets
    // the damage.
    EndRun();
    RemoveStore();
    if (GetParam().content == "wrong schema") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
        // A sound SQLite file that even has an events table, but without columns such as service
        // and params. Being able to open the file is therefore not enough to accept it.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE events (id INTEGER, what TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the store is opened.
        std::ofstream(StoreFile(), std::ios::binary) << GetParam().content;
    }
    // The capture has to exist before StartRun, since the warning is logged while the store opens.
    engine::LogCapture log;
    StartRun();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "moved to"));
    Analytics::LogFirebase("after");
    ASSERT_EQ(Rows().size(), 1u);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        // A find result of 0 means the name starts with the prefix; the comparison adds 1 or 0, so
        // this counts the files set aside.
        aside += entry.path().filename().string().find("analytics.sqlite.damaged-") == 0;
    }
    EXPECT_EQ(aside, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreTest,
                         ::testing::Values(DamageCase{"not a database", std::string(4096, 'x')},
                                           DamageCase{"wrong schema", "wrong schema"}),
                         tests::ByName{});

TEST_F(StoreTest, AStoreThatCannotBeOpenedKeepsTheRunInMemory) {
    EndRun();
    RemoveStore();
    // Creating the inner folder turns StoreFile() itself into a folder, and one that is not empty,
    // so a plain remove would not clear the way either.
    std::filesystem::create_directories(StoreFile() / "in-the-way");  // a folder where the file belongs
    engine::PlayerPrefs::Open(dir_);
    engine::LogCapture log;
    LocalAnalytics::StartWith(StoreFile(), std::nullopt);
    Analytics::LogFirebase("kept");
    EXPECT_EQ(Rows().size(), 1u);
    // An empty file path is how a store held in memory can be told from one on disk.
    EXPECT_TRUE(LocalAnalytics::Store()->File().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "kept in memory"));
}

TEST_F(StoreTest, FirstUseWithoutAStartOpensTheStoreInThePreferenceFolder) {
    // Stop and Reset undo the fixture's start, so the LogFirebase call below has to bring up the
    // store by itself.
    LocalAnalytics::Stop();
    Analytics::Reset();
    Analytics::LogFirebase("first use");
    ASSERT_NE(LocalAnalytics::Store(), nullptr);
    EXPECT_EQ(LocalAnalytics::Store()->File(), StoreFile());
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(StoreTest, TheSqliteShellReadsTheStoreWhileTheGameRuns) {
    Analytics::EVENT_NewUnlock(1);
    Analytics::LogFirebase("one");
    // The sqlite3 program is a separate process and sees only what has reached the file, so queued
    // events must be written first.
    LocalAnalytics::Store()->Flush();
    // The 2>&1 puts the tool's error text into the output, where the failure message of the pclose
    // check shows it.
    const std::string command = "sqlite3 -readonly -separator '|' '" + StoreFile().string() +
                                "' 'SELECT service, name, params FROM events ORDER BY id' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose gives the exit status of the command, so a missing sqlite3 program or a failed query
    // is reported here and not as a puzzling text difference.
    ASSERT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "game-analytics|Tutorial:Newunlock01:Open|[[\"type\",\"design\"]]\nevent-analytics|one|[]\n");
}

}  // namespace
}  // namespace shell::test
