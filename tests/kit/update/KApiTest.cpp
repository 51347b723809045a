/*
 * Registers commands under text ids, runs them through KApi::Execute and checks the answer and the
 * log. Execute takes a flat list of keys and values, turns it into a map and hands that to the
 * command; Recorder keeps the maps it gets. An unknown id or an exception in a command gives the
 * caller an empty answer and a warning, and malformed pairs are turned away before the command is
 * called.
 */
#include <stdexcept>

#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;

class KApiTest : public KitTest {
protected:
    std::vector<KApi::Args> received;
    // Its commands return an empty std::any, so they also serve as commands without a result.
    KApi::Command Recorder() {
        return [this](const KApi::Args& args) -> std::any {
            received.push_back(args);
            return {};
        };
    }
};

TEST_F(KApiTest, ExecuteHandsTheCommandAMapOfThePairs) {
    KApi::RegisterCommand("PlaySFX", Recorder());
    KApi::Execute("PlaySFX", {"id", "click"});
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0].size(), 1u);
    // The literal arrives as a std::string; any_cast needs that exact type and would throw for
    // const char*.
    EXPECT_EQ(std::any_cast<std::string>(received[0].at("id")), "click");
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KApiTest, AnUnknownCommandLogsItsIdAndDoesNothingElse) {
    KApi::RegisterCommand("PlaySFX", Recorder());
    EXPECT_FALSE(KApi::Execute("PlayMusic", {"id", "theme"}).has_value());
    EXPECT_TRUE(received.empty());
    EXPECT_THAT(Warnings(), ElementsAre("KApi command not found <PlayMusic>"));
}

TEST_F(KApiTest, RegistrationRefusesNullAndDuplicatesUnlessRewriting) {
    KApi::RegisterCommand("Null", nullptr);
    KApi::RegisterCommand("Count", [](const KApi::Args&) -> std::any { return 1; });
    KApi::RegisterCommand("Count", [](const KApi::Args&) -> std::any { return 2; });
    // The refused second registration leaves the first in place, so the answer is 1 and not 2.
    EXPECT_EQ(KApi::ExecuteT<int>("Count", {}), 1);
    KApi::RegisterCommand("Count", [](const KApi::Args&) -> std::any { return 3; }, true);
    EXPECT_EQ(KApi::ExecuteT<int>("Count", {}), 3);
    EXPECT_FALSE(KApi::HasCommand("Null"));
    EXPECT_THAT(Warnings(), ElementsAre("Can not register a null cmd, commandId = Null", "CommandId Count registered before!"));
    KApi::RemoveCommand("Count");
    EXPECT_FALSE(KApi::HasCommand("Count"));
}

TEST_F(KApiTest, AFailingCommandIsLoggedAndAnswersNothing) {
    KApi::RegisterCommand("Boom", [](const KApi::Args&) -> std::any { throw std::runtime_error("fuse"); });
    // From the result alone this looks like a command without an answer; the log tells them apart.
    EXPECT_FALSE(KApi::Execute("Boom", {}).has_value());
    EXPECT_THAT(Warnings(), ElementsAre("Exception when executing command Boom \n fuse"));
}

TEST_F(KApiTest, MalformedPairsAreRefusedWithTheReason) {
    KApi::RegisterCommand("PlaySFX", Recorder());
    struct Case {
        std::vector<KApiValue> pairs;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{"id"}, "key/value pairs, but there are 1"},
        {{1, "click"}, "argument 0 must be a text key"},
        {{"id", "a", "id", "b"}, "the key \"id\" is given twice"},
    };
    for (const auto& c : cases) {
        log.Clear();
        KApi::Execute("PlaySFX", c.pairs);
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, c.reason)) << c.reason;
    }
    EXPECT_TRUE(received.empty());
}

TEST_F(KApiTest, ExecuteTAnswersTheTypedResultOrNothing) {
    KApi::RegisterCommand("Name", [](const KApi::Args&) -> std::any { return std::string("nurse"); });
    KApi::RegisterCommand("Void", Recorder());
    EXPECT_EQ(KApi::ExecuteT<std::string>("Name", {}), "nurse");
    // An empty answer is not an error and stays silent; a string asked for as an int is also
    // nullopt, but with one warning.
    EXPECT_EQ(KApi::ExecuteT<int>("Void", {}), std::nullopt);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(KApi::ExecuteT<int>("Name", {}), std::nullopt);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], ::testing::HasSubstr("answered a std::"));
}

TEST_F(KApiTest, WarningsAreSilentWhileLoggingIsOff) {
    KApi::enableLog = false;
    // Both calls warn while logging is on, so the empty list is due to the flag.
    KApi::Execute("Missing", {});
    KApi::RegisterCommand("Null", nullptr);
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
}  // namespace kit::test
