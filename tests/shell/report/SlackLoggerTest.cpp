/*
 * Runs the real reporter against a ChatServer on loopback and checks what arrives there and what
 * is logged. SendToRemote only starts a report as a routine; it moves on as the test steps frames,
 * so a test sends, steps until the server has the expected count and no routine runs, then reads
 * the forms. Token, server answer and screen must be set before the report that uses them.
 * TearDown adds checks on the log to every test.
 */
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/routine/RoutineScheduler.h"
#include "shell/report/ScreenCapture.h"
#include "shell/report/SlackLogger.h"
#include "tests/CaseNames.h"
#include "tests/shell/report/ChatServer.h"
#include "tests/shell/report/ReportTestSupport.h"

namespace shell::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class SlackLoggerTest : public ReportTest {
protected:
    void TearDown() override {
        // The reporter goes first, which ends its running reports before the provider, the runtime
        // and the folder it writes to are taken away.
        reporter.reset();
        ScreenCapture::SetProvider({});
        // Whatever happened: the reporter wrote information lines only, and never the token.
        for (const auto& entry : log.entries()) {
            EXPECT_EQ(entry.type, engine::LogType::Log) << entry.condition;
            // An empty string is found in every line, so the check would fail for the case without
            // a token.
            if (!token.empty()) {
                EXPECT_THAT(entry.condition, Not(HasSubstr(token))) << entry.condition;
            }
        }
        // Comes last because it deletes the root folder.
        ReportTest::TearDown();
    }
    // Takes the token as it is at this moment, so a test that changes `token` must do so first. A
    // second call destroys the earlier reporter and leaves references to it dangling.
    SlackLogger& Reporter(const std::string& channel = "#errors", const std::string& address = "") {
        ChatSettings chat{token, channel, address.empty() ? server.Address() : address};
        reporter = std::make_unique<SlackLogger>(SlackLogger::AppInfo{"1.4.0", "Hospital", "hosp", root}, chat);
        return *reporter;
    }
    // A screen of 3 x 2 pixels.
    static void GiveScreen() {
        // The provider is shared by the whole process, so the lambda captures nothing of the test;
        // TearDown removes it.
        ScreenCapture::SetProvider([](ScreenImage& image) {
            image.width = 3;
            image.height = 2;
            // 3 x 2 pixels of 3 bytes make 18, which agrees with the size given; the values run
            // from 0 to 170 and fit a byte.
            image.rgb.assign(3 * 2 * 3, 0);
            for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<std::uint8_t>(i * 10);
            return true;
        });
    }
    // The server counts an upload before its answer goes out, so the count alone could be reached
    // with the report still running. Waiting for idle as well lets the test read the vectors
    // without the lock. More than `count` also passes, so a test that needs the exact number
    // checks it itself.
    bool UploadsArrive(size_t count) {
        return FramesUntil([&] { return server.UploadCount() >= count && !Busy(); });
    }
    // Idle means the whole report has ended, including any screenshot step after the message.
    bool MessagesArrive(size_t count) {
        return FramesUntil([&] { return server.MessageCount() >= count && !Busy(); });
    }
    // The reports still running.
    bool Busy() const { return engine::RoutineScheduler::Main().RunningCount() != 0; }
    // Reads in binary mode so that the bytes compare exactly with the upload; a file that cannot
    // be opened gives an empty string.
    static std::string Slurp(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string token = BotToken();
    // Declared before the reporter and so destroyed after it.
    ChatServer server;
    std::unique_ptr<SlackLogger> reporter;
};

TEST_F(SlackLoggerTest, TheMessageCarriesItsFieldsInOrder) {
    SlackLogger& slack = Reporter();
    slack.SetupAdditionalData("Device Name", "bench-01");
    // An empty value is still sent, as an attachment with empty text.
    slack.SetupAdditionalData("Device Model", "");
    slack.SetupAdditionalData("Operating System", "Linux 6.1");
    slack.SendToRemote("NullReference in Bed.Update", "Bed.Update\nWorld.RunUpdate\n");
    ASSERT_TRUE(MessagesArrive(1));

    const ReceivedForm& form = server.messages.at(0);
    // Compares the whole list, so an extra, missing or moved field fails.
    EXPECT_THAT(form.Names(), ElementsAre("token", "channel", "text", "attachments", "icon_emoji", "username"));
    EXPECT_EQ(form.Get("token"), token);
    EXPECT_EQ(form.Get("channel"), "#errors");
    EXPECT_EQ(form.Get("text"), "Exception Occured : aos v1.4.0 Hospital");
    EXPECT_EQ(form.Get("icon_emoji"), ":hosp:");
    EXPECT_EQ(form.Get("username"), "Hospital");
    // The attachment members in their order: color, title, text.
    EXPECT_EQ(form.Get("attachments"),
              R"([{"color":"ff5040","title":"Exception type","text":"NullReference in Bed.Update"},)"
              R"({"color":"50ff40","title":"Callstack","text":"Bed.Update\nWorld.RunUpdate\n"},)"
              R"({"color":"5040ff","title":"Device Name","text":"bench-01"},)"
              R"({"color":"5040ff","title":"Device Model","text":""},)"
              R"({"color":"5040ff","title":"Operating System","text":"Linux 6.1"}])");
    // The answer is logged as information.
    EXPECT_THAT(Lines(), ::testing::Contains(ChatServer::DefaultAnswer(1)));
}

TEST_F(SlackLoggerTest, TheScreenshotGoesIntoTheMessagesThread) {
    GiveScreen();
    Reporter().SendToRemote("boom", "trace");
    ASSERT_TRUE(UploadsArrive(1));

    const ReceivedForm& form = server.uploads.at(0);
    EXPECT_THAT(form.Names(), ElementsAre("token", "thread_ts", "channels", "icon_emoji", "username", "file"));
    EXPECT_EQ(form.Get("token"), token);
    // The id comes from the server's answer to message 1, which shows that the upload waited for
    // that answer.
    EXPECT_EQ(form.Get("thread_ts"), ChatServer::ThreadId(1));
    EXPECT_EQ(form.Get("channels"), "#errors");
    EXPECT_EQ(form.Get("icon_emoji"), ":hosp:");
    EXPECT_EQ(form.Get("username"), "Hospital");
    EXPECT_EQ(form.fileName, "screenshot.png");
    EXPECT_EQ(form.contentType, "image/png");

    // The local file is what was sent: a PNG of the screen's size.
    const std::string png = form.Get("file");
    EXPECT_EQ(Slurp(root / "screen_shot.png"), png);
    // 24 bytes are the 8-byte signature, the chunk's length and type (4 + 4) and the width and
    // height (4 + 4), all read below.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The length 8 is given because the text contains zero bytes and would otherwise end at the
    // first. PNG numbers are big-endian: 3, then 2.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x03\0\0\0\x02", 8));  // IHDR width, height
}

TEST_F(SlackLoggerTest, OneStackTraceIsReportedOnceWithItsFirstMessage) {
    SlackLogger& slack = Reporter();
    slack.SendToRemote("first", "same trace");
    // Sent before any frame has run, so the trace must be remembered when the report starts, not
    // when it ends.
    slack.SendToRemote("second", "same trace");
    ASSERT_TRUE(MessagesArrive(1));
    slack.SendToRemote("third", "same trace");
    // Gives a wrongly started report time to reach the server.
    Frames(12);
    ASSERT_EQ(server.MessageCount(), 1u);
    EXPECT_THAT(server.messages[0].Get("attachments"), HasSubstr(R"("text":"first")"));
    EXPECT_EQ(slack.reportHashValue().size(), 1u);
}

TEST_F(SlackLoggerTest, TwoStackTracesGetTwoMessagesEachWithItsOwnThreadAndScreenshot) {
    GiveScreen();
    SlackLogger& slack = Reporter();
    slack.SendToRemote("error", "trace A");
    slack.SendToRemote("error", "trace B");
    ASSERT_TRUE(UploadsArrive(2));
    ASSERT_EQ(server.MessageCount(), 2u);
    std::vector<std::string> threads = {server.uploads[0].Get("thread_ts"), server.uploads[1].Get("thread_ts")};
    // The two reports run side by side and may upload in either order.
    std::sort(threads.begin(), threads.end());
    EXPECT_THAT(threads, ElementsAre(ChatServer::ThreadId(1), ChatServer::ThreadId(2)));
}

TEST_F(SlackLoggerTest, AnAnswerWithoutThreadIdStillUploadsWithAnEmptyOne) {
    GiveScreen();
    server.answer = [](int) { return std::string("{\"ok\":true}"); };
    Reporter().SendToRemote("error", "trace");
    ASSERT_TRUE(UploadsArrive(1));
    // The field itself is sent: Get would give "<absent>" if it were left out.
    EXPECT_EQ(server.uploads[0].Get("thread_ts"), "");
}

struct OffCase {
    std::string name;
    std::string channel;
    std::string token;
    std::string address;  // empty: the test server
    size_t lines;         // information lines when reporting turns off
};
void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through the interface class because SlackLoggerTest already brings the test
// base.
class ReportingOff : public SlackLoggerTest, public ::testing::WithParamInterface<OffCase> {};

// Two different traces are sent, yet at most one line is expected: the reason is logged once, not
// for each error. The traces are not remembered either.
TEST_P(ReportingOff, NothingIsSentForTheRestOfTheProcess) {
    token = GetParam().token;
    SlackLogger& slack = Reporter(GetParam().channel, GetParam().address);
    slack.SendToRemote("error", "trace A");
    slack.SendToRemote("error", "trace B");
    Frames(12);
    EXPECT_EQ(server.MessageCount(), 0u);
    // Compared as an optional, so a reporter that has not decided yet fails as well.
    EXPECT_EQ(slack.enabled(), std::optional<bool>(false));
    EXPECT_TRUE(slack.reportHashValue().empty());
    EXPECT_EQ(log.entries().size(), GetParam().lines) << ::testing::PrintToString(Lines());
}

// The bad token swaps only the last of its 57 characters. With the foreign host the test server
// would see nothing in any case, so there the state and the log line carry the proof. An empty
// channel turns reporting off silently.
INSTANTIATE_TEST_SUITE_P(
    SlackLogger, ReportingOff,
    ::testing::Values(OffCase{"empty channel", "", BotToken(), "", 0},
                      OffCase{"token not of the bot form", "#errors", BotToken().substr(0, 56) + "!", "", 1},
                      OffCase{"no token", "#errors", "", "", 1},
                      OffCase{"plain http to another host", "#errors", BotToken(), "http://chat.example.org", 1}),
    tests::ByName());

TEST_F(SlackLoggerTest, AFailedMessageEndsTheReportAndItsTraceStaysReported) {
    GiveScreen();
    server.messageStatus = 500;
    // The body is expected in the log even though the status is 500.
    server.answer = [](int) { return std::string("{\"ok\":false,\"error\":\"internal\"}"); };
    SlackLogger& slack = Reporter();
    slack.SendToRemote("error", "trace");
    ASSERT_TRUE(MessagesArrive(1));
    Frames(20);  // past the screenshot's wait
    // Same trace with another message: a failed report is not tried again.
    slack.SendToRemote("error again", "trace");
    Frames(4);
    EXPECT_EQ(server.MessageCount(), 1u);
    EXPECT_EQ(server.UploadCount(), 0u);
    EXPECT_THAT(Lines(), ::testing::Contains("{\"ok\":false,\"error\":\"internal\"}"));
}

TEST_F(SlackLoggerTest, NoAnswerAtAllLogsError) {
    // A port that nothing listens on: the server is started and stopped at once.
    std::string address;
    {
        ChatServer gone;
        address = gone.Address();
    }
    SlackLogger& slack = Reporter("#errors", address);
    slack.SendToRemote("error", "trace");
    // No request is ever recorded here, so the test waits for idle instead of a count.
    ASSERT_TRUE(FramesUntil([&] { return !Busy(); }));
    // The word is the text of the line; its type is still information, as TearDown checks.
    EXPECT_THAT(Lines(), ::testing::Contains("ERROR"));
}

TEST_F(SlackLoggerTest, TheTokenEchoedByTheServerIsMaskedInTheLog) {
    // Runs on a server thread and reads `token`, which must not change while a request is open.
    server.answer = [this](int) { return "{\"ok\":false,\"error\":\"bad token " + token + "\"}"; };
    Reporter().SendToRemote("error", "trace");
    ASSERT_TRUE(MessagesArrive(1));
    EXPECT_THAT(Lines(), ::testing::Contains("{\"ok\":false,\"error\":\"bad token ***\"}"));
    // TearDown checks that the token itself is in no line.
}

TEST_F(SlackLoggerTest, WithoutAScreenTheReportEndsWithoutUploadingAnOldFile) {
    // Lies at the path the reporter uses for its picture, so checking only that the file exists
    // would send this one.
    std::ofstream(root / "screen_shot.png") << "an older picture";
    Reporter().SendToRemote("error", "trace");
    ASSERT_TRUE(MessagesArrive(1));
    Frames(20);  // past the screenshot's wait
    EXPECT_EQ(server.UploadCount(), 0u);
    EXPECT_FALSE(Busy());
}

TEST_F(SlackLoggerTest, TheFrameGoesOnWhileTheServerHasNotAnswered) {
    server.Hold();
    SlackLogger& slack = Reporter();
    slack.SendToRemote("error", "trace");  // returns although no answer can come
    Frames(8);
    EXPECT_TRUE(Busy());
    // The held handler has not recorded the form yet, so zero here does not mean that nothing was
    // sent.
    EXPECT_EQ(server.MessageCount(), 0u);
    server.Release();
    ASSERT_TRUE(MessagesArrive(1));
}

// The starter logs an error while SendToRemote is still running, and the handler passes it
// straight back to SendToRemote. Without a guard that inner call would start a report of its own,
// and so on.
TEST_F(SlackLoggerTest, AnErrorLoggedWhileAReportStartsIsNotReportedInTurn) {
    // As the bootstrap does: every error goes to the reporter, with the stack trace of the moment.
    const int handler = engine::Application::AddLogHandler(
        [this](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            // The handler is added before the reporter exists, hence the null check.
            if (type == engine::LogType::Error && reporter) reporter->SendToRemote(condition, stackTrace);
        });
    int starts = 0;
    ChatSettings chat{token, "#errors", server.Address()};
    reporter = std::make_unique<SlackLogger>(SlackLogger::AppInfo{"1.4.0", "Hospital", "hosp", root}, chat,
                                             [&starts](engine::Routine) {
                                                 // A starter that cannot start, as on an inactive object.
                                                 ++starts;
                                                 engine::Debug::LogError("cannot start a routine here");
                                                 return engine::RoutineHandle();
                                             });
    reporter->SendToRemote("error", "trace");
    // The handler captures this test and must not outlive it.
    engine::Application::RemoveLogHandler(handler);
    EXPECT_EQ(starts, 1);
    // Only the outer trace is remembered; the inner error leaves none behind.
    EXPECT_EQ(reporter->reportHashValue().size(), 1u);
    // Needed because TearDown accepts information lines only, and the starter logged an error.
    log.Clear();  // the starter's own error is not the reporter's line
}

TEST_F(SlackLoggerTest, ADestroyedReporterLeavesNoReportRunning) {
    server.Hold();
    Reporter().SendToRemote("error", "trace");
    // The report runs as soon as SendToRemote returns, before any frame, and the held server keeps
    // it from finishing.
    EXPECT_TRUE(Busy());
    reporter.reset();
    EXPECT_FALSE(Busy());
    server.Release();
    // Steps on with the reporter gone, after the held request has been let through.
    Frames(4);
}

}  // namespace
}  // namespace shell::test
