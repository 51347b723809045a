/*
 * Turns calls on the analytics services into rows for the store. Each method builds an event name
 * and its parameters, then LocalSink adds the time, the service and the current user properties.
 * Game events first pass through StoreGameAnalytics::Record, which adds the build. Values that
 * vary freely, such as scores and amounts, go into parameters and not into the names, so that
 * counts by name stay meaningful.
 */
#include "shell/analytics/LocalServices.h"

#include <nlohmann/json.hpp>

namespace shell {

// These texts become part of stored event names and parameters. Changing one splits the counts
// between rows from earlier runs and new ones.
const char* NameOf(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the enumerators; the other switches here fall back to their
    // first case in the same way.
    return "Start";
}

const char* NameOf(GAResourceFlowType flow) { return flow == GAResourceFlowType::Source ? "Source" : "Sink"; }

const char* NameOf(GAAdAction action) {
    switch (action) {
        case GAAdAction::Show: return "Show";
        case GAAdAction::FailedShow: return "FailedShow";
        case GAAdAction::RewardReceived: return "RewardReceived";
        case GAAdAction::Clicked: return "Clicked";
    }
    return "Show";
}

const char* NameOf(GAAdType type) {
    switch (type) {
        case GAAdType::RewardedVideo: return "RewardedVideo";
        case GAAdType::Interstitial: return "Interstitial";
        case GAAdType::Banner: return "Banner";
    }
    return "RewardedVideo";
}

const char* NameOf(GAAdError error) {
    switch (error) {
        case GAAdError::Unknown: return "unknown";
        case GAAdError::Offline: return "offline";
        case GAAdError::NoFill: return "no_fill";
        case GAAdError::InternalError: return "internal_error";
        case GAAdError::InvalidRequest: return "invalid_request";
        case GAAdError::UnableToPrecache: return "unable_to_precache";
    }
    return "unknown";
}

void UserProperties::Set(const std::string& key, const std::string& value) {
    values_[key] = value;
    // The JSON is built once per change and shared by the rows that follow. A new string is made
    // instead of editing the old one, so an event recorded while "level" was "3" keeps that value
    // after it is set to "4".
    json_ = std::make_shared<const std::string>(nlohmann::json(values_).dump());
}

void LocalSink::Record(AnalyticsService service, std::string name, std::vector<Parameter> parameters) {
    // Without a store the event is dropped silently. The time is taken at the call, not when the
    // row is written.
    if (!store) return;
    store->Record({std::chrono::system_clock::now(), service, std::move(name), std::move(parameters), userProperties.Json()});
}

void StoreEventAnalytics::LogEvent(const std::string& name) { sink_->Record(AnalyticsService::EventAnalytics, name); }

void StoreEventAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    sink_->Record(AnalyticsService::EventAnalytics, name, parameters);
}

void StoreEventAnalytics::SetUserProperty(const std::string& key, const std::string& value) {
    sink_->userProperties.Set(key, value);
}

void StoreGameAnalytics::Record(std::string name, std::vector<Parameter> parameters) {
    // Rows recorded before ConfigureBuildFromVersion carry no build, so an Initialize called
    // earlier is stored without one.
    if (!build_.empty()) parameters.push_back({"build", build_});
    sink_->Record(AnalyticsService::GameAnalytics, std::move(name), std::move(parameters));
}

void StoreGameAnalytics::ConfigureBuildFromVersion(const std::string& version) { build_ = version; }

void StoreGameAnalytics::Initialize() { Record("initialize"); }

void StoreGameAnalytics::SetCustomDimension01(const std::string& dimension) {
    Record("custom_dimension01", {{"value", dimension}});
}

void StoreGameAnalytics::AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                             const std::optional<std::string>& progression02, std::optional<int> score) {
    // Complete with "world_1", "level_3" and score 250 is named "Complete:world_1:level_3", with
    // the score only as a parameter. Without the second progression the name ends at
    // "Complete:world_1".
    std::string id = std::string(NameOf(status)) + ":" + progression01;
    std::vector<Parameter> parameters{{"status", NameOf(status)}, {"progression01", progression01}};
    if (progression02) {
        id += ":" + *progression02;
        parameters.push_back({"progression02", *progression02});
    }
    if (score) parameters.push_back({"score", static_cast<std::int64_t>(*score)});
    Record(std::move(id), std::move(parameters));
}

void StoreGameAnalytics::AddDesignEvent(const std::string& eventId) { Record(eventId, {{"type", "design"}}); }

void StoreGameAnalytics::AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                          const std::string& itemType, const std::string& itemId) {
    // A Sink of 50 "coin" for item type "bed" and id "b2" is named "Sink:coin:bed:b2", with amount
    // 50.0 beside it.
    Record(std::string(NameOf(flow)) + ":" + currency + ":" + itemType + ":" + itemId,
           {{"flow", NameOf(flow)},
            {"currency", currency},
            {"amount", static_cast<double>(amount)},
            {"item_type", itemType},
            {"item_id", itemId}});
}

void StoreGameAnalytics::AddAdEvent(const GAAdEvent& event) {
    std::vector<Parameter> parameters{{"action", NameOf(event.action)},
                                      {"ad_type", NameOf(event.type)},
                                      {"ad_network", event.network},
                                      {"placement", event.placement}};
    // The duration comes from the event itself; the timers of this class are not consulted.
    // Optional values that are unset leave no parameter at all.
    if (event.duration) parameters.push_back({"duration", *event.duration});
    if (event.noAdReason) parameters.push_back({"no_ad_reason", NameOf(*event.noAdReason)});
    Record(std::string("ad:") + NameOf(event.action) + ":" + NameOf(event.type), std::move(parameters));
}

void StoreSocialEvents::Init(std::function<void()> onInitialized) {
    // Only the first call leaves a row, but the callback runs on each call, before Init returns.
    // The flag is set ahead of it, so the callback already sees IsInitialized() as true.
    if (!initialized_) sink_->Record(AnalyticsService::Social, "sdk_initialize");
    initialized_ = true;
    if (onInitialized) onInitialized();
}

void StoreSocialEvents::ActivateApp() { sink_->Record(AnalyticsService::Social, "activate_app"); }

void StoreSocialEvents::SetAdvertiserTrackingEnabled(bool enabled) {
    // The flag is stored as the number 1 or 0.
    sink_->Record(AnalyticsService::Social, "advertiser_tracking", {{"enabled", static_cast<std::int64_t>(enabled)}});
}

void StoreSocialEvents::LogAppEvent(const std::string& name) { sink_->Record(AnalyticsService::Social, name); }

}  // namespace shell
