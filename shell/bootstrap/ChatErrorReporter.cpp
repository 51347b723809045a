/*
 * Builds a SlackLogger from the app's identity and the user's chat settings and forwards the two
 * reporter calls to it unchanged.
 */
#include "shell/bootstrap/ChatErrorReporter.h"

#include "shell/bootstrap/App.h"
#include "shell/bootstrap/BuildSetting.h"
#include "shell/bootstrap/FileSaveUtil.h"

namespace shell {

namespace {
// Taken once, when the reporter is constructed; later changes to these values do not reach the
// logger.
SlackLogger::AppInfo ThisApp() {
    return {engine::Application::version, engine::Application::productName, BuildSetting::CODE(), FileSaveUtil::DataFolder()};
}
}  // namespace

// Report routines go through App::StartRoutine, so without a live App they are not run.
ChatErrorReporter::ChatErrorReporter(ChatSettings chat)
    : logger_(ThisApp(), std::move(chat), [](engine::Routine routine) { return App::StartRoutine(std::move(routine)); }) {}

std::unique_ptr<ErrorReporter> ChatErrorReporter::Make() {
    ChatSettings chat = ChatSettings::Load();
    // The user's own channel wins; the build's fills in only an empty one.
    if (chat.channel.empty()) chat.channel = BuildSetting::SLACK();
    return std::make_unique<ChatErrorReporter>(std::move(chat));
}

void ChatErrorReporter::SetupAdditionalData(const std::string& title, const std::string& text) {
    logger_.SetupAdditionalData(title, text);
}

void ChatErrorReporter::SendToRemote(const std::string& condition, const std::string& stackTrace) {
    logger_.SendToRemote(condition, stackTrace);
}

}  // namespace shell
