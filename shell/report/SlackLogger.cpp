#include "shell/report/SlackLogger.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "shell/report/BackgroundTask.h"
#include "shell/report/ScreenCapture.h"

namespace shell {

namespace {

nlohmann::ordered_json Attachment(const char* color, const std::string& title, const std::string& text) {
    nlohmann::ordered_json entry;
    entry["color"] = color;
    entry["title"] = title;
    entry["text"] = text;
    return entry;
}

// The "ts" member of the message's answer: empty when the answer is not a JSON object or has none.
std::string ThreadIdOf(const std::string& response) {
    const nlohmann::json answer = nlohmann::json::parse(response, nullptr, false);
    if (!answer.is_object()) return {};
    auto ts = answer.find("ts");
    if (ts == answer.end() || !ts->is_string()) return {};
    return ts->get<std::string>();
}

// Written beside the file and renamed over it, so an upload never reads half a picture.
bool WriteFileWhole(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path partial = file;
    partial += ".part" + std::to_string(counter++);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            out.close();
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    std::filesystem::rename(partial, file, error);
    if (error) std::filesystem::remove(partial, error);
    return !error;
}

std::optional<std::vector<std::uint8_t>> ReadFileWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A wait for work on a worker thread. The caller keeps the work alive and the wait in a named local:
// GCC 12 may destroy a temporary of a co_await expression twice, which would drop an owner captured
// inside it one time too many.
template <class Work>
engine::WaitAwaiter UntilDone(const Work& work) {
    return engine::WaitUntil([&work] { return work.done(); });
}

}  // namespace

SlackLogger::SlackLogger(AppInfo app, ChatSettings chat, RoutineStarter startRoutine)
    : app_(std::move(app)), chat_(std::move(chat)), startRoutine_(std::move(startRoutine)) {
    if (!startRoutine_)
        startRoutine_ = [this](engine::Routine routine) {
            return engine::RoutineScheduler::Main().Start(std::move(routine), this, "UploadScreenShot");
        };
}

SlackLogger::~SlackLogger() {
    // The routines use this reporter: none may outlive it.
    for (const engine::RoutineHandle& handle : reports_)
        if (auto state = handle.lock(); state && state->scheduler) state->scheduler->Stop(handle);
}

void SlackLogger::SetupAdditionalData(const std::string& inTitle, const std::string& inContents) {
    additionalDataList_.push_back(Attachment("5040ff", inTitle, inContents));
}

std::uint32_t SlackLogger::HashOf(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

bool SlackLogger::DecideEnabled() {
    // No channel is the usual way to have no reporter: nothing to say about it.
    if (chat_.channel.empty()) return false;
    if (!ChatSettings::IsBotToken(chat_.token)) {
        Inform(std::string("Error reports are off: the chat token is missing or not a bot token (set ") +
               ChatSettings::kTokenVariable + " or \"token\" in " + ChatSettings::DefaultFile().string() + ").");
        return false;
    }
    if (std::string why = ChatSettings::CheckBaseAddress(chat_.baseAddress); !why.empty()) {
        Inform("Error reports are off: " + why + " (set " + ChatSettings::kBaseAddressVariable +
               " or \"baseAddress\" in " + ChatSettings::DefaultFile().string() + ").");
        return false;
    }
    return true;
}

void SlackLogger::SendToRemote(const std::string& inCondition, const std::string& inStackTrace) {
    // An error logged while a report starts (say, by the routine starter) comes straight back here
    // through the log handler, each time with a deeper stack trace: it is not reported.
    if (starting_) return;
    if (!enabled_) enabled_ = DecideEnabled();
    if (!*enabled_) return;
    const std::uint32_t hash = HashOf(inStackTrace);
    if (std::find(reportHashValue_.begin(), reportHashValue_.end(), hash) != reportHashValue_.end()) return;
    reportHashValue_.push_back(hash);
    std::erase_if(reports_, [](const engine::RoutineHandle& handle) { return !handle.IsRunning(); });
    starting_ = true;
    engine::RoutineHandle report = startRoutine_(UploadScreenShot(inCondition, inStackTrace));
    starting_ = false;
    reports_.push_back(report);
}

std::string SlackLogger::Endpoint(const char* path) const {
    std::string base = chat_.baseAddress;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

std::vector<FormField> SlackLogger::MessageForm(const std::string& condition, const std::string& stackTrace) const {
    nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
    attachments.push_back(Attachment("ff5040", "Exception type", condition));
    attachments.push_back(Attachment("50ff40", "Callstack", stackTrace));
    for (const auto& entry : additionalDataList_) attachments.push_back(entry);
    // Log texts may hold any bytes; invalid UTF-8 is replaced rather than failing the report.
    const std::string attachmentsText = attachments.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return {
        {"token", chat_.token},
        {"channel", chat_.channel},
        {"text", "Exception Occured : " + os + " v" + app_.version + " " + app_.productName},
        {"attachments", attachmentsText},
        {"icon_emoji", IconName()},
        {"username", app_.productName},
    };
}

std::vector<FormField> SlackLogger::UploadForm(const std::string& threadId) const {
    return {
        {"token", chat_.token},
        {"thread_ts", threadId},
        {"channels", chat_.channel},
        {"icon_emoji", IconName()},
        {"username", app_.productName},
    };
}

void SlackLogger::Inform(const std::string& line) const {
    std::string masked = line;
    if (!chat_.token.empty())
        for (size_t at = masked.find(chat_.token); at != std::string::npos; at = masked.find(chat_.token, at + 3))
            masked.replace(at, chat_.token.size(), "***");
    engine::Debug::Log(masked);
}

std::optional<std::string> SlackLogger::ThreadOf(const ChatRequest& message) const {
    const std::string& response = message.responseText();
    if (response.empty()) Inform("ERROR");
    else Inform(response);
    if (message.failed()) Inform("Error report not sent: " + message.error() + ".");
    if (message.failed() || response.empty()) return std::nullopt;
    return ThreadIdOf(response);
}

engine::Routine SlackLogger::UploadScreenShot(std::string inCondition, std::string inStackTrace) {
    // 1. The message.
    std::shared_ptr<ChatRequest> message =
        ChatRequest::PostForm(Endpoint(kPostMessagePath), MessageForm(inCondition, inStackTrace));
    auto messageDone = UntilDone(*message);
    co_await messageDone;

    // 2. Its answer, and the thread the screenshot goes into.
    const std::optional<std::string> threadId = ThreadOf(*message);
    message.reset();
    if (!threadId) co_return;

    // 3. The frame as drawn.
    co_await engine::WaitForEndOfFrame();
    std::optional<ScreenImage> screen = ScreenCapture::Capture();
    if (!screen) {
        Inform("Error report sent without a screenshot: there is no screen to capture.");
        co_return;
    }

    // 4. Encoded and written off the frame thread.
    co_await engine::WaitForEndOfFrame();
    const std::filesystem::path file = app_.dataFolder / kScreenshotFile;
    auto written = std::make_shared<bool>(false);
    auto image = std::make_shared<ScreenImage>(std::move(*screen));  // shared, not copied: a frame is megabytes
    screen.reset();
    auto writing = BackgroundTask::Run([file, written, image] {
        const std::vector<std::uint8_t> png = ScreenCapture::EncodePng(*image);
        *written = !png.empty() && WriteFileWhole(file, png);
    });
    image.reset();
    auto writingDone = UntilDone(*writing);
    co_await writingDone;
    if (!*written) {
        // An older file may still be there: it is not this report's picture.
        Inform("Error report sent without a screenshot: it could not be written to " + file.string() + ".");
        co_return;
    }

    // 5. Another report may overwrite the file meanwhile; each upload sends what it holds then.
    co_await engine::WaitForSeconds(kUploadDelaySeconds);

    // 6. The upload into the message's thread, when there is a file.
    auto bytes = std::make_shared<std::optional<std::vector<std::uint8_t>>>();
    auto reading = BackgroundTask::Run([file, bytes] { *bytes = ReadFileWhole(file); });
    auto readingDone = UntilDone(*reading);
    co_await readingDone;
    if (!*bytes) co_return;
    std::shared_ptr<ChatRequest> upload = ChatRequest::PostMultipart(
        Endpoint(kUploadPath), UploadForm(*threadId), FormFile{"file", "screenshot.png", "image/png", std::move(**bytes)});
    auto uploadDone = UntilDone(*upload);
    co_await uploadDone;
    // 7. The upload's answer is not examined.
}

}  // namespace shell
