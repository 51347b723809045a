// Delivery of stored events to a collector: a real HTTP server on loopback.
#include <httplib.h>

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "shell/analytics/CollectorSettings.h"
#include "tests/CaseNames.h"
#include "tests/shell/analytics/AnalyticsFixture.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using nlohmann::json;

// Answers each POST /events with the status it is set to, keeping what it was sent.
class Collector {
public:
    // The handler runs on the server's threads while the test thread reads the results, so both
    // sides take mutex_. The constructor returns only once the server reports that it is running,
    // so a test can hand out the address at once without losing the first request to a refused
    // connection.
    Collector() {
        server_.Post("/events", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requests_;
            authorization_ = request.get_header_value("Authorization");
            contentType_ = request.get_header_value("Content-Type");
            // The status is chosen before the count goes down: after FailNext(3) the next three
            // requests find 3, 2 and 1 and get 500, and the fourth finds 0 and gets 200. Only a
            // 200 keeps the batch, so a batch that is sent again after a failure appears once in
            // accepted_.
            const int status = failuresLeft_ > 0 ? 500 : 200;
            if (failuresLeft_ > 0) --failuresLeft_;
            if (status == 200) accepted_.push_back(json::parse(request.body)["events"]);
            response.status = status;
            response.set_content("{}", "application/json");
        });
        // One request a connection: a kept-alive one would hold the server's stop for seconds.
        server_.set_keep_alive_max_count(1);
        // The system picks a free port, so test runs side by side do not collide. Binding happens
        // here and not in the thread, because port_ must be known before Settings can build the
        // address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() lets listen_after_bind return, which join waits for. Without the join, destroying the
    // running std::thread would terminate the process.
    ~Collector() {
        server_.stop();
        thread_.join();
    }
    // The short retry delays keep tests with failing answers well within the limit of Eventually.
    // The default batch size is larger than what any test here logs, so tests about splitting pass
    // their own.
    CollectorSettings Settings(int batchSize = 100) const {
        CollectorSettings settings;
        settings.address = "http://127.0.0.1:" + std::to_string(port_) + "/events";
        settings.batchSize = batchSize;
        settings.retryDelay = std::chrono::milliseconds(10);
        settings.maxRetryDelay = std::chrono::milliseconds(40);
        return settings;
    }
    void FailNext(int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        failuresLeft_ = count;
    }
    // Every accepted batch, as its events' names.
    std::vector<std::vector<std::string>> Batches() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::vector<std::string>> batches;
        for (const json& batch : accepted_) {
            batches.emplace_back();
            for (const json& event : batch) batches.back().push_back(event["name"]);
        }
        return batches;
    }
    // Gives the whole event objects with the batch borders removed, for checks on fields other
    // than the name.
    std::vector<json> AcceptedEvents() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<json> events;
        for (const json& batch : accepted_) events.insert(events.end(), batch.begin(), batch.end());
        return events;
    }
    int requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    std::string authorization() {
        std::lock_guard<std::mutex> lock(mutex_);
        return authorization_;
    }
    std::string contentType() {
        std::lock_guard<std::mutex> lock(mutex_);
        return contentType_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards the members declared after it.
    std::mutex mutex_;
    int failuresLeft_ = 0;
    int requests_ = 0;
    // Taken from the latest request, also when it was answered with 500; empty when the header is
    // absent.
    std::string authorization_, contentType_;
    std::vector<json> accepted_;
};

// The base SetUp has already started a run without collector settings, so the tests here end that
// run and start another with the settings they need, on the same data folder.
class CollectorTest : public AnalyticsFixture {
protected:
    // Flushes on each poll before counting, as Rows does before reading; otherwise the count could
    // be zero while events just logged had not reached the store. Gives false when the limit
    // passes, so callers assert on it before they look at the batches.
    bool AllDelivered() {
        return Eventually([] {
            LocalAnalytics::Store()->Flush();
            return LocalAnalytics::Store()->UnsentCount() == 0;
        });
    }
    // Both ends are included: prefix "e" from 1 to 3 gives e1, e2, e3.
    static std::vector<std::string> Numbered(const std::string& prefix, int from, int to) {
        std::vector<std::string> names;
        for (int i = from; i <= to; ++i) names.push_back(prefix + std::to_string(i));
        return names;
    }
    static std::vector<std::string> Flat(const std::vector<std::vector<std::string>>& batches) {
        std::vector<std::string> names;
        for (const auto& batch : batches) names.insert(names.end(), batch.begin(), batch.end());
        return names;
    }
};

// The exact split into batches depends on how far logging has got when a batch is taken, so the
// test checks only the joined order and the upper limit of three events a batch.
TEST_F(CollectorTest, BatchesArriveInOrderAndRowsAreMarkedSent) {
    Collector collector;
    EndRun();
    StartRun(collector.Settings(3));
    for (int i = 1; i <= 10; ++i) Analytics::LogFirebase("e" + std::to_string(i));
    ASSERT_TRUE(AllDelivered());
    const auto batches = collector.Batches();
    EXPECT_EQ(Flat(batches), Numbered("e", 1, 10));
    for (const auto& batch : batches) EXPECT_LE(batch.size(), 3u);
    for (const StoredEvent& row : Rows()) EXPECT_TRUE(row.sent);
    EXPECT_EQ(collector.contentType(), "application/json");

    const std::vector<json> events = collector.AcceptedEvents();
    ASSERT_EQ(events.size(), 10u);
    // The data folder is new and the run started by SetUp logged nothing, so the first event here
    // is the first row of the store.
    EXPECT_EQ(events[0]["id"], 1);
    EXPECT_EQ(events[0]["service"], "event-analytics");
    // An event without parameters carries an empty array, and one without user properties an empty
    // object, rather than null or a missing field.
    EXPECT_EQ(events[0]["params"], json::array());
    EXPECT_EQ(events[0]["user_properties"], json::object());
    // The time differs from run to run, so only its length is compared: 24 characters, with
    // milliseconds and the closing Z.
    EXPECT_EQ(events[0]["time"].get<std::string>().size(), std::string("2026-12-25T23:40:01.123Z").size());
}

TEST_F(CollectorTest, FailingCollectorLosesNoEventAndKeepsTheOrder) {
    Collector collector;
    // Set before the run starts, so that the very first request already fails.
    collector.FailNext(3);
    EndRun();
    StartRun(collector.Settings(4));
    engine::LogCapture log;
    for (int i = 1; i <= 9; ++i) Analytics::LogFirebase("e" + std::to_string(i));
    ASSERT_TRUE(AllDelivered());
    EXPECT_EQ(Flat(collector.Batches()), Numbered("e", 1, 9));
    // Nine events at no more than four a batch need at least three accepted requests (4 + 4 + 1),
    // besides the three answered with 500.
    EXPECT_GE(collector.requests(), 3 + 3);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "HTTP 500"));
}

TEST_F(CollectorTest, EventsLeftByARunWithTheCollectorDownGoAtTheNextStart) {
    CollectorSettings down;
    {
        // Built only to get the address of a port that was free a moment ago.
        Collector gone;
        down = gone.Settings();
    }  // nothing listens there any more
    EndRun();
    StartRun(down);
    engine::LogCapture log;
    for (int i = 1; i <= 5; ++i) Analytics::LogFirebase("left" + std::to_string(i));
    // The warning is the sign that delivery was tried and given up for now. The count alone would
    // prove nothing, since the events are unsent before the first attempt too.
    ASSERT_TRUE(Eventually([&log] {
        LocalAnalytics::Store()->Flush();
        return log.Contains(engine::LogType::Warning, "wait in the store");
    }));
    EXPECT_EQ(LocalAnalytics::Store()->UnsentCount(), 5);
    EndRun();

    // The second run works on the same store, where the five left rows are older than the new one
    // and so must arrive first.
    Collector collector;
    StartRun(collector.Settings(2));
    Analytics::LogFirebase("new");
    ASSERT_TRUE(AllDelivered());
    std::vector<std::string> expected = Numbered("left", 1, 5);
    expected.push_back("new");
    EXPECT_EQ(Flat(collector.Batches()), expected);
}

TEST_F(CollectorTest, TokenGoesInTheHeaderAndNeverIntoTheLog) {
    Collector collector;
    collector.FailNext(1);
    CollectorSettings settings = collector.Settings();
    settings.token = "s3cret-token";
    EndRun();
    // The capture begins before the run does, so the messages of starting with these settings are
    // searched as well as those of the failed request.
    engine::LogCapture log;
    StartRun(settings);
    Analytics::LogFirebase("one");
    ASSERT_TRUE(AllDelivered());
    EXPECT_EQ(collector.authorization(), "Bearer s3cret-token");
    // Looks for a part of the token, so a shortened form in a message would fail the test too.
    for (const auto& entry : log.entries()) EXPECT_THAT(entry.condition, ::testing::Not(HasSubstr("s3cret")));
}

struct AddressCase {
    std::string name;
    std::string address;
    std::string problem;  // a fragment of the reason; empty when accepted
};

class CollectorAddressTest : public ::testing::TestWithParam<AddressCase> {};

// The check answers with the reason for a refusal, so an empty text means that the address is
// accepted.
TEST_P(CollectorAddressTest, OnlyPlainWebAddressesAreUsed) {
    const std::string problem = CheckCollectorAddress(GetParam().address);
    if (GetParam().problem.empty()) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_THAT(problem, HasSubstr(GetParam().problem));
    }
}

// The file address has no host either, so its expected reason shows that the scheme is what gets
// reported when both are wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectorAddressTest,
    ::testing::Values(AddressCase{"https with path", "https://collector.example/v1/events", ""},
                      AddressCase{"http with port", "http://127.0.0.1:8080/events", ""},
                      AddressCase{"no scheme", "collector.example/events", "no scheme"},
                      AddressCase{"file scheme", "file:///etc/passwd", "only http and https"},
                      AddressCase{"no host", "https:///events", "no host"},
                      AddressCase{"credentials", "https://user:pw@collector.example/", "credentials"},
                      AddressCase{"space", "https://collector.example/a b", "spaces"}),
    tests::ByName{});

// The settings come from the environment first, then the user's config folder.
class CollectorSettingsTest : public AnalyticsFixture {
protected:
    // The base goes first because dir_ is needed below. An unset variable is saved as nullopt,
    // which keeps it apart from one set to an empty text.
    void SetUp() override {
        AnalyticsFixture::SetUp();
        for (const char* name : {"HOSPITAL_ANALYTICS_COLLECTOR", "HOSPITAL_ANALYTICS_TOKEN", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        // Points the config folder into the test's own data folder, so the settings of the user
        // who runs the tests are not read.
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        AnalyticsFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the settings are read.
    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(dir_ / "config" / "hospital");
        std::ofstream(dir_ / "config" / "hospital" / "analytics.json") << text;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(CollectorSettingsTest, NothingConfiguredMeansNoCollectorAndNoMessage) {
    engine::LogCapture log;
    EXPECT_FALSE(ReadCollectorSettings());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(CollectorSettingsTest, FileGivesAddressAndToken) {
    WriteSettings(R"({"collector": "https://collector.example/events", "token": "t"})");
    auto settings = ReadCollectorSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->address, "https://collector.example/events");
    EXPECT_EQ(settings->token, "t");
}

// Both addresses are acceptable, so only the order of the sources decides the result.
TEST_F(CollectorSettingsTest, EnvironmentWinsOverTheFile) {
    WriteSettings(R"({"collector": "https://file.example/events"})");
    setenv("HOSPITAL_ANALYTICS_COLLECTOR", "http://env.example/events", 1);
    auto settings = ReadCollectorSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->address, "http://env.example/events");
}

struct BadSettingsCase {
    std::string name;
    std::string file;
    std::string message;
};

// Adds the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base.
class BadCollectorSettingsTest : public CollectorSettingsTest, public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(BadCollectorSettingsTest, AreNotUsedAndSaySo) {
    WriteSettings(GetParam().file);
    engine::LogCapture log;
    EXPECT_FALSE(ReadCollectorSettings());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, GetParam().message));
}

// The cases fail at successive steps: parsing the text, the type of the address, and the address
// check itself.
INSTANTIATE_TEST_SUITE_P(Cases, BadCollectorSettingsTest,
                         ::testing::Values(BadSettingsCase{"not json", "{collector:", "not a JSON object"},
                                           BadSettingsCase{"address not text", R"({"collector": 5})", "not an address"},
                                           BadSettingsCase{"unsafe scheme", R"({"collector": "ftp://x/"})", "only http and https"}),
                         tests::ByName{});

}  // namespace
}  // namespace shell::test
