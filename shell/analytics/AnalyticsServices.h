#pragma once
// The three outside services the analytics facade reports to, each behind a small interface:
// event analytics (named events with parameters, user properties), game analytics (progression,
// design, resource and ad events, a custom dimension, ad timers) and the social network's app events.
// LocalServices.h has the default backends, which write into the local analytics store.
// All calls come from the frame thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// A parameter value of the event-analytics service: text, 64-bit integer or double.
using ParamValue = std::variant<std::string, std::int64_t, double>;

// One named parameter; a parameter computed by a missing callback carries no value.
struct Parameter {
    std::string name;
    std::optional<ParamValue> value;
};

class EventAnalytics {
public:
    virtual ~EventAnalytics() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& key, const std::string& value) = 0;
};

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAResourceFlowType { Source, Sink };
enum class GAAdAction { Show, FailedShow, RewardReceived, Clicked };
enum class GAAdType { RewardedVideo, Interstitial, Banner };
// Why no ad could be shown.
enum class GAAdError { Unknown, Offline, NoFill, InternalError, InvalidRequest, UnableToPrecache };

const char* NameOf(GAProgressionStatus status);
const char* NameOf(GAResourceFlowType flow);
const char* NameOf(GAAdAction action);
const char* NameOf(GAAdType type);
const char* NameOf(GAAdError error);

struct GAAdEvent {
    GAAdAction action = GAAdAction::Show;
    GAAdType type = GAAdType::RewardedVideo;
    std::string network;
    std::string placement;
    std::optional<std::int64_t> duration;  // seconds, as StopTimer gives them
    std::optional<GAAdError> noAdReason;
};

class GameAnalytics {
public:
    virtual ~GameAnalytics() = default;
    // The build number comes from the app's version; set before Initialize.
    virtual void ConfigureBuildFromVersion(const std::string& version) = 0;
    virtual void Initialize() = 0;
    virtual void SetCustomDimension01(const std::string& dimension) = 0;
    virtual void AddProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                     const std::optional<std::string>& progression02, std::optional<int> score) = 0;
    virtual void AddDesignEvent(const std::string& eventId) = 0;
    virtual void AddResourceEvent(GAResourceFlowType flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void AddAdEvent(const GAAdEvent& event) = 0;
    // Ad timers by key: StopTimer answers the whole seconds the timer ran (0 for an unknown key).
    virtual void StartTimer(const std::string& key) = 0;
    virtual void PauseTimer(const std::string& key) = 0;
    virtual void ResumeTimer(const std::string& key) = 0;
    virtual std::int64_t StopTimer(const std::string& key) = 0;
};

class SocialEvents {
public:
    virtual ~SocialEvents() = default;
    virtual bool IsInitialized() const = 0;
    // Initialises the SDK; onInitialized runs once it is (possibly inside this call).
    virtual void Init(std::function<void()> onInitialized) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
    virtual void LogAppEvent(const std::string& name) = 0;
};

}  // namespace shell
