#pragma once
// The chat error reporter App makes in development builds: the team chat's SlackLogger, with the
// channel from the user's chat settings, else the build settings' SLACK, and its report routines
// started on App.
#include <memory>

#include "shell/bootstrap/Services.h"
#include "shell/report/SlackLogger.h"

namespace shell {

class ChatErrorReporter final : public ErrorReporter {
public:
    explicit ChatErrorReporter(ChatSettings chat);
    // The chat settings of the user (ChatSettings::Load) with the build's channel when they name none.
    static std::unique_ptr<ErrorReporter> Make();

    void SetupAdditionalData(const std::string& title, const std::string& text) override;
    void SendToRemote(const std::string& condition, const std::string& stackTrace) override;
    SlackLogger& logger() { return logger_; }

private:
    SlackLogger logger_;
};

}  // namespace shell
