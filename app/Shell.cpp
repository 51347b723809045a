#include "app/Shell.h"

#include <memory>

#include "app/GameMoments.h"
#include "engine/host/Snapshot.h"
#include "shell/analytics/Analytics.h"
#include "shell/analytics/LocalAnalytics.h"
#include "shell/bootstrap/App.h"
#include "shell/bootstrap/Services.h"
#include "shell/bootstrap/User.h"
#include "shell/bootstrap/UserImpressions.h"
#include "shell/loading/Loader.h"

namespace app {

namespace {

using shell::Analytics;

// A moment that may come again in a later run (a restart sees the level it left) is sent once.
void Once(const std::string& marker, const std::function<void()>& send) {
    if (Analytics::IsSendedEvent(marker)) return;
    Analytics::SetSendedEvent(marker);
    send();
}

void ReportMomentsToAnalytics() {
    MomentSink& sink = GameMoments::sink();
    sink.firstTap = [] { Analytics::EVENT_FirstTap(); };
    sink.levelStart = [](int stage) {
        Once("level_start_" + std::to_string(stage), [stage] { Analytics::Event_Start(Analytics::PROGRESSION_EVENT, stage); });
    };
    sink.levelComplete = [](int stage) {
        Once("level_end_" + std::to_string(stage), [stage] { Analytics::Event_Complete(Analytics::PROGRESSION_EVENT, stage, 1); });
    };
    sink.unlock = [](const std::string& zone, int order) {
        Analytics::Event_Normal_Funnel(zone, Analytics::Custom_OutCome::Open);
        Analytics::EVENT_NewUnlock(order);
    };
}

}  // namespace

void StartShell() {
    // What the last run in this process queued goes to the store before the new life starts.
    shell::LocalAnalytics::Stop();
    shell::Analytics::Reset();
    shell::App::ResetProcessState();
    shell::Loader::ResetProcessState();
    shell::User::Reset();
    shell::AppServices::Reset();
    shell::Analytics::SetImpressionRecord(std::make_shared<shell::UserImpressions>());
    engine::Snapshot::RegisterSection("analytics", shell::AnalyticsSnapshotSection);
    GameMoments::sink() = {};
    ReportMomentsToAnalytics();
    GameMoments::WatchLoadedScenes();
}

void StopShell() { shell::LocalAnalytics::Stop(); }

}  // namespace app
