#pragma once
// The default backends of the three analytics services: each writes what it is told into the local
// analytics store, one row per event, under its own service name. The game-analytics rows are named
// by the service's own event ids ("Start:level_3", "Tutorial:Firstopen:Start", "Source:coin:reward:shop").
#include <map>
#include <memory>
#include <string>

#include "shell/analytics/AdTimers.h"
#include "shell/analytics/AnalyticsServices.h"
#include "shell/analytics/AnalyticsStore.h"

namespace shell {

// The event-analytics user properties; every row carries them as they were at that moment.
class UserProperties {
public:
    void Set(const std::string& key, const std::string& value);
    std::shared_ptr<const std::string> Json() const { return json_; }

private:
    std::map<std::string, std::string> values_;
    std::shared_ptr<const std::string> json_ = std::make_shared<const std::string>("{}");
};

// What the three backends share: the store and the user properties.
struct LocalSink {
    AnalyticsStore* store = nullptr;  // owned by whoever started the backends; outlives them
    UserProperties userProperties;

    void Record(AnalyticsService service, std::string name, std::vector<Parameter> parameters = {});
};

class StoreEventAnalytics : public EventAnalytics {
public:
    explicit StoreEventAnalytics(std::shared_ptr<LocalSink> sink) : sink_(std::move(sink)) {}
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    void SetUserProperty(const std::string& key, const std::string& value) override;

private:
    std::shared_ptr<LocalSink> sink_;
};

class StoreGameAnalytics : public GameAnalytics {
public:
    explicit StoreGameAnalytics(std::shared_ptr<LocalSink> sink, AdTimers timers = AdTimers())
        : sink_(std::move(sink)), timers_(std::move(timers)) {}
    void ConfigureBuildFromVersion(const std::string& version) override;
    void Initialize() override;
    void SetCustomDimension01(const std::string& dimension) override;
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                             const std::optional<std::string>& progression02, std::optional<int> score) override;
    void AddDesignEvent(const std::string& eventId) override;
    void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId) override;
    void AddAdEvent(const GAAdEvent& event) override;
    void StartTimer(const std::string& key) override { timers_.Start(key); }
    void PauseTimer(const std::string& key) override { timers_.Pause(key); }
    void ResumeTimer(const std::string& key) override { timers_.Resume(key); }
    std::int64_t StopTimer(const std::string& key) override { return timers_.Stop(key); }

private:
    void Record(std::string name, std::vector<Parameter> parameters = {});
    std::shared_ptr<LocalSink> sink_;
    AdTimers timers_;
    std::string build_;
};

class StoreSocialEvents : public SocialEvents {
public:
    explicit StoreSocialEvents(std::shared_ptr<LocalSink> sink) : sink_(std::move(sink)) {}
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitialized) override;
    void ActivateApp() override;
    void SetAdvertiserTrackingEnabled(bool enabled) override;
    void LogAppEvent(const std::string& name) override;

private:
    std::shared_ptr<LocalSink> sink_;
    bool initialized_ = false;
};

}  // namespace shell
