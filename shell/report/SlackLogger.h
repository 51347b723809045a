#pragma once
// The chat error reporter of development builds. Each logged error or exception is posted once per
// distinct stack trace to the team chat channel, with the device's lines, and a screenshot of the
// moment is uploaded into the message's thread.
//
// Everything it logs is information only, so that its own activity can never be reported in turn,
// and no line ever shows the bot token. The web requests run on worker threads; the routine that
// drives a report only polls them once a frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/routine/Routine.h"
#include "shell/report/ChatRequest.h"
#include "shell/report/ChatSettings.h"

namespace shell {

class SlackLogger {
public:
    // What the reports say about the app that sends them, and where the screenshot file goes.
    struct AppInfo {
        std::string version;                // the app's version string
        std::string productName;
        std::string code;                   // the app's short code: the icon is ":" + code + ":"
        std::filesystem::path dataFolder;   // the persistent data folder
    };
    // Starts a report's routine on the bootstrap's scene object and answers its handle.
    using RoutineStarter = std::function<engine::RoutineHandle(engine::Routine)>;

    // Without a starter, the routines run on the main scheduler with this reporter as their owner.
    explicit SlackLogger(AppInfo app, ChatSettings chat = ChatSettings::Load(), RoutineStarter startRoutine = {});
    ~SlackLogger();
    SlackLogger(const SlackLogger&) = delete;
    SlackLogger& operator=(const SlackLogger&) = delete;

    // Adds an attachment entry {"color": "5040ff", "title": inTitle, "text": inContents}.
    void SetupAdditionalData(const std::string& inTitle, const std::string& inContents);
    // Reports one logged error or exception, unless its stack trace was already reported.
    void SendToRemote(const std::string& inCondition, const std::string& inStackTrace);
    // The two requests of one report: the message, then the screenshot into its thread.
    engine::Routine UploadScreenShot(std::string inCondition, std::string inStackTrace);

    // The platform tag of the message text.
    std::string os = "aos";

    const std::vector<std::uint32_t>& reportHashValue() const { return reportHashValue_; }
    const std::vector<nlohmann::ordered_json>& additionalDataList() const { return additionalDataList_; }
    // Unset until the first report decides it.
    std::optional<bool> enabled() const { return enabled_; }

    // The hash that tells stack traces apart (FNV-1a, 32 bits).
    static std::uint32_t HashOf(const std::string& text);

    static constexpr const char* kScreenshotFile = "screen_shot.png";
    static constexpr const char* kPostMessagePath = "/api/chat.postMessage";
    static constexpr const char* kUploadPath = "/api/files.upload";
    static constexpr float kUploadDelaySeconds = 2.0f;

private:
    bool DecideEnabled();
    std::string Endpoint(const char* path) const;
    std::string IconName() const { return ":" + app_.code + ":"; }
    std::vector<FormField> MessageForm(const std::string& condition, const std::string& stackTrace) const;
    std::vector<FormField> UploadForm(const std::string& threadId) const;
    // Step 2 of a report: logs the message's answer; its thread id, or nothing when the report ends.
    std::optional<std::string> ThreadOf(const ChatRequest& message) const;
    // Information lines only, with the token masked wherever it appears.
    void Inform(const std::string& line) const;

    AppInfo app_;
    ChatSettings chat_;
    RoutineStarter startRoutine_;
    std::vector<std::uint32_t> reportHashValue_;
    std::vector<nlohmann::ordered_json> additionalDataList_;
    std::optional<bool> enabled_;
    std::vector<engine::RoutineHandle> reports_;
    bool starting_ = false;
};

}  // namespace shell
