/*
 * Turns game events into calls on three services: game analytics, event analytics and social
 * events. The services, the extra parameters, the user properties and the start of play live in
 * one shared State, and a service that was not set is filled in with a local one on first use.
 * Game analytics gets its events without a readiness check, while many event-analytics calls wait
 * until the social service is initialized and are dropped, not queued, before that. Event_Start or
 * Event_StartV2 should come before the matching complete event, which can measure its play time
 * from there.
 */
#include "shell/analytics/Analytics.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/analytics/AnalyticsFormat.h"
#include "shell/analytics/LocalAnalytics.h"

namespace shell {

namespace fmt = analytics_format;
using engine::PlayerPrefs;

// The last error code of each ad kind, kept so that a later ad event can give a reason. The
// starting value 0 maps to Unknown.
int Analytics::latestRewardedVideoError = 0;
int Analytics::latestInterstitialError = 0;

namespace {

// Impression counters for a run without a user record.
class MemoryImpressions : public ImpressionRecord {
public:
    int AdImpressionCount() override { return ad_; }
    void SetAdImpressionCount(int count) override { ad_ = count; }
    int IsImpressionCount() override { return is_; }
    void SetIsImpressionCount(int count) override { is_ = count; }
    int RvImpressionCount() override { return rv_; }
    void SetRvImpressionCount(int count) override { rv_ = count; }
    // Nothing to write: these counts last only as long as the object.
    void Save() override {}

private:
    int ad_ = 0, is_ = 0, rv_ = 0;
};

// A map that keeps its keys in the order they were first added; a replaced value keeps its place.
template <class Value>
class OrderedMap {
public:
    void Put(const std::string& key, Value value) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(key, std::move(value));
    }
    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

// The engine's clock: real time in the window, the simulated clock in the headless host.
double Now() { return engine::Time::realtimeSinceStartupAsDouble; }

// Everything here except the impression record starts empty, and playStartTime begins when the
// state is made, so a play time can be computed even before the first start event.
struct State {
    std::shared_ptr<EventAnalytics> events;
    std::shared_ptr<GameAnalytics> game;
    std::shared_ptr<SocialEvents> social;
    std::shared_ptr<ImpressionRecord> impressions = std::make_shared<MemoryImpressions>();
    OrderedMap<Analytics::ParamAction> additionalParam;  // `_additionalParam`
    OrderedMap<std::string> userPropertyParam;           // `_userPropertyParam`
    double playStartTime = Now();                        // `_playStartTime`
};

State& S() {
    // Built on first use, so the order in which other static objects are set up does not matter.
    static State state;
    return state;
}

void EnsureServices() {
    State& s = S();
    // Once all three services are present, the local ones are not started.
    if (s.events && s.game && s.social) return;
    LocalAnalytics::Services local = LocalAnalytics::StartDefault();
    // Only empty places are filled, so a service given to SetServices is kept even when the others
    // were null.
    if (!s.events) s.events = local.events;
    if (!s.game) s.game = local.game;
    if (!s.social) s.social = local.social;
}

bool SocialReady() { return Analytics::Social().IsInitialized(); }

Parameter Text(Analytics::FB_PARAM name, std::string value) { return {Analytics::NameOf(name), std::move(value)}; }
Parameter Integer(Analytics::FB_PARAM name, long long value) {
    return {Analytics::NameOf(name), static_cast<std::int64_t>(value)};
}
Parameter Double(Analytics::FB_PARAM name, double value) { return {Analytics::NameOf(name), value}; }

// The parameter list of an event-analytics event: its own parameters, then (when `extra`) one per
// registered extra parameter, computed now, then one per user property.
std::vector<Parameter> List(std::vector<Parameter> own, bool extra) {
    State& s = S();
    if (extra) {
        for (const auto& [key, action] : s.additionalParam.entries()) {
            // The parameter starts without a value and stays so when its action is null or throws;
            // the event still goes out with the key.
            Parameter parameter{key, std::nullopt};
            if (action) {
                try {
                    parameter.value = action();
                } catch (const std::exception& e) {
                    engine::Debug::LogError("[Analytics] the extra parameter \"" + key + "\" failed: " + e.what());
                } catch (...) {
                    engine::Debug::LogError("[Analytics] the extra parameter \"" + key + "\" failed");
                }
            }
            own.push_back(std::move(parameter));
        }
    }
    // User properties go last and are added even when extra is false. Keys are not compared with
    // those already in the list.
    for (const auto& [key, value] : s.userPropertyParam.entries()) own.push_back({key, value});
    return own;
}

// Relies on the level enumerators being consecutive: stage 1 gives Level01 and stage 3 the value
// two after it. Callers check that the stage is within 1 to 6 first.
Analytics::Custom_SubCategory LevelSubCategory(int stage) {
    return static_cast<Analytics::Custom_SubCategory>(static_cast<int>(Analytics::Custom_SubCategory::Level01) + stage - 1);
}

// A play time of exactly 0 means "not given" and is replaced by the seconds since the last start
// event: a start at 100 and an end at 142.5 give 42.5.
double PlayTime(double playTime) { return playTime == 0 ? Now() - S().playStartTime : playTime; }

// Reports one currency movement to both services. The direction lies in the event name and the
// flow type, and the amount is passed on unchanged. The item type reaches game analytics only.
void LogCoin(const char* eventName, GAResourceFlowType flow, const std::string& currency, int amount,
             const std::string& itemType, const std::string& placement) {
    Analytics::Game().AddResourceEvent(flow, currency, static_cast<float>(amount), itemType, placement);
    if (!SocialReady()) return;
    using P = Analytics::FB_PARAM;
    // The currency is sent under two names, as the virtual currency and as the item.
    Analytics::Events().LogEvent(eventName, List({Text(P::placement, placement), Text(P::Virtual_currency_name, currency),
                                                  Text(P::item_name, currency), Integer(P::value, amount)},
                                                 true));
}

// Fills in what all ad events share; a caller adds the duration or the failure reason where one
// applies.
GAAdEvent AdEvent(GAAdAction action, GAAdType type, const std::string& placement) {
    GAAdEvent event;
    event.action = action;
    event.type = type;
    event.network = Analytics::SDK_NAME;
    event.placement = placement;
    return event;
}

}  // namespace

// Replaces all three services at once. A null one is filled in with the local service the next
// time any service is asked for.
void Analytics::SetServices(std::shared_ptr<EventAnalytics> events, std::shared_ptr<GameAnalytics> game,
                            std::shared_ptr<SocialEvents> social) {
    State& s = S();
    s.events = std::move(events);
    s.game = std::move(game);
    s.social = std::move(social);
}

// The state may let go of the service in SetServices or Reset, so fetch the reference again for
// each use and do not store it.
EventAnalytics& Analytics::Events() {
    EnsureServices();
    return *S().events;
}

GameAnalytics& Analytics::Game() {
    EnsureServices();
    return *S().game;
}

SocialEvents& Analytics::Social() {
    EnsureServices();
    return *S().social;
}

void Analytics::SetImpressionRecord(std::shared_ptr<ImpressionRecord> record) {
    // A null record goes back to counting in memory from zero, so the impression events can use
    // the pointer without a check.
    S().impressions = record ? std::move(record) : std::make_shared<MemoryImpressions>();
}

void Analytics::Reset() {
    // Drops the services, parameters, user properties and counters held here. What was written to
    // PlayerPrefs stays, so first-open and similar events are not sent again.
    S() = State();
    latestRewardedVideoError = 0;
    latestInterstitialError = 0;
}

void Analytics::Init() {
    const std::string& version = engine::Application::version;
    // The build has to be configured before Initialize to apply to the session.
    Game().ConfigureBuildFromVersion(version);
    Game().Initialize();
    EVENT_FirstOpen();
    // The first version ever run stays in "C_V"; every later version reports "OLD".
    if (PlayerPrefs::GetString("C_V", version) != version) {
        Game().SetCustomDimension01("OLD");
        return;
    }
    Game().SetCustomDimension01("NEW");
    PlayerPrefs::SetString("C_V", version);
}

void Analytics::SetUserProperty(const std::string& key, const std::string& value) {
    // The property is stored even when the service is not ready, so later events built by List
    // carry it.
    if (SocialReady()) Events().SetUserProperty(key, value);
    S().userPropertyParam.Put(key, value);
}

// The action is not run here but each time an event with extra parameters is built, so the event
// carries the value of that moment. Registering a key again replaces its action.
void Analytics::RegistParamAction(const std::string& key, ParamAction action) {
    S().additionalParam.Put(key, std::move(action));
}

// Sends the bare name: no readiness check, no extra parameters and no user properties, unlike the
// overloads below.
void Analytics::LogFirebase(const std::string& eventName) { Events().LogEvent(eventName); }

void Analytics::LogFirebase(const std::string& eventName, FB_PARAM param, const std::string& value) {
    if (!SocialReady()) return;
    Events().LogEvent(eventName, List({Text(param, value)}, true));
}

void Analytics::LogFirebase(const std::string& eventName, FB_PARAM param, long long value) {
    if (!SocialReady()) return;
    Events().LogEvent(eventName, List({Integer(param, value)}, true));
}

// The event name itself is the PlayerPrefs key, so it must not match a key used for something
// else, such as "C_V" or "Firstopen".
bool Analytics::IsSendedEvent(const std::string& eventName) { return PlayerPrefs::GetInt(eventName, 0) == 1; }

void Analytics::SetSendedEvent(const std::string& eventName) { PlayerPrefs::SetInt(eventName, 1); }

void Analytics::EVENT_FirstOpen() {
    if (PlayerPrefs::GetInt("Firstopen", 0) == 1) return;
    // The flag is set before sending, so the event is sent at most once for as long as the
    // preference is kept.
    PlayerPrefs::SetInt("Firstopen", 1);
    EVENT_Custom(Custom_Category::Tutorial, Custom_SubCategory::Firstopen, Custom_OutCome::Start);
}

void Analytics::EVENT_FirstTap() {
    // This flag is separate from the one of EVENT_FirstOpen, so each event has its own single
    // sending.
    if (PlayerPrefs::GetInt("f_first_tap", 0) == 1) return;
    PlayerPrefs::SetInt("f_first_tap", 1);
    EVENT_Custom(Custom_Category::Tutorial, Custom_SubCategory::Firstopen, Custom_OutCome::Start);
    LogFirebase("f_first_tap");
}

void Analytics::Event_Start(const std::string& progression, int stage, int item_name, int level_type) {
    // Restarts the clock that PlayTime reads when the level is completed.
    S().playStartTime = Now();
    Game().AddProgressionEvent(GAProgressionStatus::Start, fmt::Joined(progression, stage), std::nullopt, std::nullopt);
    if (SocialReady()) {
        std::vector<Parameter> own{Text(FB_PARAM::level_name, fmt::D3(stage))};
        // 0 is a valid item and a negative number means none, whereas a level type counts only
        // from 1 up.
        if (item_name >= 0) own.push_back(Text(FB_PARAM::item_name, fmt::D3(item_name)));
        if (level_type > 0) own.push_back(Text(FB_PARAM::level_type, std::to_string(level_type)));
        Events().LogEvent(NameOf(FB_EVENT::level_start), List(std::move(own), false));
    }
    // The first six stages are also reported as tutorial steps, whether or not the social service
    // is ready.
    if (stage >= 1 && stage <= 6) EVENT_Custom(Custom_Category::Tutorial, LevelSubCategory(stage), Custom_OutCome::Start);
}

void Analytics::Event_StartV2(const std::string&, int day, int theme, int step, const std::string& stepName, int, int) {
    // Every step restarts the play time, so a completion without its own time is measured from the
    // step started last.
    S().playStartTime = Now();
    Game().AddProgressionEvent(GAProgressionStatus::Start, fmt::Day(day), fmt::ThemeStep(theme, step), std::nullopt);
    if (SocialReady()) {
        Events().LogEvent(NameOf(FB_EVENT::level_start), List({Text(FB_PARAM::level_name, fmt::D3(day))}, false));
    }
    // Only the opening step of days up to 3 starts a funnel entry: day 2 with step 0 does, day 2
    // with step 1 and day 4 do not.
    if (step <= 0 && day <= 3) Event_Tutorial_Funnel(fmt::TutorialDay(day, step, stepName), Custom_OutCome::Start);
}

void Analytics::Event_Complete(const std::string& progression, int stage, int success, double playTime, int fail,
                               int level_type, int click_count) {
    Game().AddProgressionEvent(GAProgressionStatus::Complete, fmt::Joined(progression, stage), std::nullopt, success);
    if (SocialReady()) {
        // Success is also the score of the progression event above; here it is sent as text, while
        // the play time stays a number.
        std::vector<Parameter> own{Text(FB_PARAM::level_name, fmt::D3(stage)),
                                   Text(FB_PARAM::success, std::to_string(success)),
                                   Double(FB_PARAM::timespent, PlayTime(playTime))};
        // 0 fails is worth reporting, so only a negative count leaves the parameter out.
        if (fail >= 0) own.push_back(Text(FB_PARAM::fail, std::to_string(fail)));
        if (level_type > 0) own.push_back(Text(FB_PARAM::level_type, std::to_string(level_type)));
        if (click_count > 0) own.push_back(Integer(FB_PARAM::click_count, click_count));
        Events().LogEvent(NameOf(FB_EVENT::level_end), List(std::move(own), false));
    }
    // Finishing stage 1 counts as finishing the tutorial. This event follows level_end and has no
    // parameters.
    if (stage == 1 && SocialReady()) Events().LogEvent(NameOf(FB_EVENT::tutorial_complete));
    if (stage >= 1 && stage <= 6) EVENT_Custom(Custom_Category::Tutorial, LevelSubCategory(stage), Custom_OutCome::End);
}

void Analytics::Event_CompleteV2(const std::string&, int day, int theme, int step, const std::string& stepName,
                                 int success, bool isDayComplete, double playTime, int fail, int level_type) {
    Game().AddProgressionEvent(GAProgressionStatus::Complete, fmt::Day(day), fmt::ThemeStep(theme, step), success);
    // Every completed step of these days is reported to the funnel, not only the opening one as in
    // Event_StartV2.
    if (day <= 3) Event_Tutorial_Funnel(fmt::TutorialDay(day, step, stepName), Custom_OutCome::End);
    // Game analytics hears of each step, event analytics only of a finished day.
    if (!isDayComplete || !SocialReady()) return;
    std::vector<Parameter> own{Text(FB_PARAM::level_name, fmt::D3(day)), Text(FB_PARAM::success, std::to_string(success)),
                               Double(FB_PARAM::timespent, PlayTime(playTime))};
    if (fail >= 0) own.push_back(Text(FB_PARAM::fail, std::to_string(fail)));
    if (level_type > 0) own.push_back(Text(FB_PARAM::level_type, std::to_string(level_type)));
    Events().LogEvent(NameOf(FB_EVENT::level_end), List(std::move(own), false));
    if (day == 1) Events().LogEvent(NameOf(FB_EVENT::tutorial_complete));
}

// Failures go to game analytics alone, with the score attached.
void Analytics::Event_Fail(const std::string& progression, int stage, int score) {
    Game().AddProgressionEvent(GAProgressionStatus::Fail, fmt::Joined(progression, stage), std::nullopt, score);
}

void Analytics::Event_Upgrade(const std::string& name, int level) {
    if (!SocialReady()) return;
    Events().LogEvent(NameOf(FB_EVENT::skill_upgrade),
                      List({Text(FB_PARAM::skill_name, name), Integer(FB_PARAM::skill_level, level)}, true));
}

void Analytics::Event_GetCoin(const std::string& currency, int amount, const std::string& itemType,
                              const std::string& placement) {
    LogCoin(NameOf(FB_EVENT::earn_virtual_currency), GAResourceFlowType::Source, currency, amount, itemType, placement);
}

void Analytics::Event_UseCoin(const std::string& currency, int amount, const std::string& itemType,
                              const std::string& placement) {
    LogCoin(NameOf(FB_EVENT::spend_virtual_currency), GAResourceFlowType::Sink, currency, amount, itemType, placement);
}

// Sent without a readiness check. The three visit events below call this first, so each counts as
// a shop visit as well as under its own subcategory.
void Analytics::EVENT_VisitShop() { Events().LogEvent(NameOf(FB_EVENT::visit_shop)); }

void Analytics::EVENT_VisitShop01() {
    EVENT_VisitShop();
    EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop01, Custom_OutCome::Start);
}

void Analytics::EVENT_VisitShop02() {
    EVENT_VisitShop();
    EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop02, Custom_OutCome::Start);
}

void Analytics::EVENT_VisitUpgrade() {
    EVENT_VisitShop();
    EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::Upgrade, Custom_OutCome::Start);
}

// Uses the subcategory of the matching visit and differs only in the outcome, so visits and
// purchases line up.
void Analytics::EVENT_BuyShop01() {
    EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop01, Custom_OutCome::Buy);
}

void Analytics::EVENT_BuyShop02() {
    EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::VisitShop02, Custom_OutCome::Buy);
}

void Analytics::EVENT_BuyUpgrade() { EVENT_Custom(Custom_Category::Normal, Custom_SubCategory::Upgrade, Custom_OutCome::Buy); }

void Analytics::EVENT_NewUnlock(int step) {
    // Steps outside 1 to 3 are ignored, as the cast below would give another or no enumerator.
    // Step 2 gives the value after Newunlock01, so these enumerators must stay consecutive.
    if (step < 1 || step > 3) return;
    auto subCategory = static_cast<Custom_SubCategory>(static_cast<int>(Custom_SubCategory::Newunlock01) + step - 1);
    EVENT_Custom(Custom_Category::Tutorial, subCategory, Custom_OutCome::Open);
}

void Analytics::EVENT_StartShade(int order) {
    EVENT_Custom(Custom_Category::Tutorial, fmt::Shade(order), Custom_OutCome::Start);
}

void Analytics::EVENT_EndShade(int order) { EVENT_Custom(Custom_Category::Tutorial, fmt::Shade(order), Custom_OutCome::End); }

void Analytics::EVENT_Custom(Custom_Category category, Custom_SubCategory subCategory, Custom_OutCome outcome) {
    EVENT_Custom(category, std::string(NameOf(subCategory)), outcome);
}

// Every design event in this code passes through here. Category, subcategory and outcome are
// joined into one event id by fmt::Design, and the social service is not asked.
void Analytics::EVENT_Custom(Custom_Category category, const std::string& subCategory, Custom_OutCome outcome) {
    Game().AddDesignEvent(fmt::Design(NameOf(category), subCategory, NameOf(outcome)));
}

void Analytics::Event_Tutorial_Funnel(const std::string& subCategory, Custom_OutCome outcome) {
    EVENT_Custom(Custom_Category::Tutorial, subCategory, outcome);
}

void Analytics::Event_Normal_Funnel(const std::string& subCategory, Custom_OutCome outcome) {
    EVENT_Custom(Custom_Category::Normal, subCategory, outcome);
}

void Analytics::EVENT_MobileNotification(Event_Action action, Noti_Placement placement) {
    if (!SocialReady()) return;
    Events().LogEvent(NameOf(FB_EVENT::notification),
                      List({Text(FB_PARAM::placement, NameOf(placement)), Text(FB_PARAM::action, NameOf(action))}, true));
}

// Start, close and rewarded each make an ad event for game analytics; any other action, such as a
// failed load, reaches event analytics only, and that only when the social service is ready.
void Analytics::EVENT_AdReward(Ad_Action action, const std::string& placement, bool isFirst) {
    if (action == Ad_Action::start) {
        GAAdEvent event = AdEvent(GAAdAction::Show, GAAdType::RewardedVideo, placement);
        // Ends the timer that HandleRewardedAdOpening started. The placement is the timer's key,
        // so both calls must use the same text.
        event.duration = Game().StopTimer(placement);
        Game().AddAdEvent(event);
    } else if (action == Ad_Action::close) {
        GAAdEvent event = AdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, placement);
        // The reason comes from the code last stored by the two rewarded failure handlers, which
        // stays until the next failure or Reset.
        event.noAdReason = getLatestAdError(latestRewardedVideoError);
        Game().AddAdEvent(event);
    } else if (action == Ad_Action::rewarded) {
        Game().AddAdEvent(AdEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, placement));
    }
    if (!SocialReady()) return;
    Events().LogEvent(NameOf(FB_EVENT::ad_rewarded),
                      List({Text(FB_PARAM::placement, placement), Text(FB_PARAM::action, NameOf(action)),
                            Integer(FB_PARAM::is_first, isFirst ? 1 : 0)},
                           true));
}

// An impression or a failure makes an ad event, and every action is then logged to event analytics
// without a readiness check.
void Analytics::EVENT_AdInterstitial(Ad_Action action, const std::string& placement) {
    if (action == Ad_Action::impression) {
        Game().AddAdEvent(AdEvent(GAAdAction::Show, GAAdType::Interstitial, placement));
    } else if (action == Ad_Action::fail_show || action == Ad_Action::fail_load) {
        GAAdEvent event = AdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, placement);
        event.noAdReason = getLatestAdError(latestInterstitialError);
        Game().AddAdEvent(event);
    }
    Events().LogEvent(NameOf(FB_EVENT::ad_interstitial),
                      List({Text(FB_PARAM::placement, placement), Text(FB_PARAM::action, NameOf(action))}, true));
}

void Analytics::EVENT_AdOpen(Ad_Action action, const std::string& placement) {
    Events().LogEvent(NameOf(FB_EVENT::ad_open),
                      List({Text(FB_PARAM::placement, placement), Text(FB_PARAM::action, NameOf(action))}, true));
}

void Analytics::EVENT_AdImpression() {
    ImpressionRecord& record = *S().impressions;
    // The new count is stored before it is reported, so the event and the record agree.
    const int count = record.AdImpressionCount() + 1;
    record.SetAdImpressionCount(count);
    LogFirebase(NameOf(FB_EVENT::ad_impression_end), FB_PARAM::count, count);
    // Saved ahead of the readiness check, so an impression is counted even when no event can be
    // sent.
    record.Save();
    if (!SocialReady()) return;
    Social().LogAppEvent("AdImpression");
    // Milestones are the multiples of ten up to 100: 30 sends one, 35 and 110 do not.
    if (count >= 1 && count <= 100 && count % 10 == 0) Social().LogAppEvent(fmt::AdImpressionMilestone(count));
}

// Keeps its own counter, apart from the total in EVENT_AdImpression, and sends no social event.
// EVENT_RvImpression works the same way with a third counter.
void Analytics::EVENT_IsImpression() {
    ImpressionRecord& record = *S().impressions;
    const int count = record.IsImpressionCount() + 1;
    record.SetIsImpressionCount(count);
    LogFirebase(NameOf(FB_EVENT::ad_interstital_end), FB_PARAM::count, count);
    record.Save();
}

void Analytics::EVENT_RvImpression() {
    ImpressionRecord& record = *S().impressions;
    const int count = record.RvImpressionCount() + 1;
    record.SetRvImpressionCount(count);
    LogFirebase(NameOf(FB_EVENT::ad_rewarded_end), FB_PARAM::count, count);
    record.Save();
}

void Analytics::HandleRewardedAdFailedToLoad(const std::string& placement, int code) {
    // The code is kept for a later close event, since a failed load makes no ad event of its own.
    latestRewardedVideoError = code;
    EVENT_AdReward(Ad_Action::fail_load, placement, false);
}

void Analytics::HandleRewardedAdFailedToShow(const std::string& placement, int code) {
    latestRewardedVideoError = code;
    EVENT_AdReward(Ad_Action::fail_show, placement, false);
}

// Begins the time that EVENT_AdReward reports with its start action; OnAppPause can hold it in
// between.
void Analytics::HandleRewardedAdOpening(const std::string& placement) { Game().StartTimer(placement); }

void Analytics::HandleUserEarnedReward(const std::string&) {}

void Analytics::HandleRewardedAdClosed(const std::string&) {}

void Analytics::HandleInterstitialFailedToLoad(const std::string& placement, int code) {
    // Must be stored before the call below, which reads it at once to name the reason.
    latestInterstitialError = code;
    EVENT_AdInterstitial(Ad_Action::fail_load, placement);
}

void Analytics::HandleInterstitialFailedToShow(const std::string& placement, int code) {
    latestInterstitialError = code;
    EVENT_AdInterstitial(Ad_Action::fail_show, placement);
}

void Analytics::HandleInterstitialOpened(const std::string&) {}

// Leaving the app from an interstitial is reported as a click on it.
void Analytics::HandleInterstitialLeftApplication(const std::string& placement) {
    Game().AddAdEvent(AdEvent(GAAdAction::Clicked, GAAdType::Interstitial, placement));
}

void Analytics::HandleBannerFailedToLoad(int code) {
    GAAdEvent event = AdEvent(GAAdAction::FailedShow, GAAdType::Banner, "");
    // The code is translated directly and not stored, so a banner failure does not change the
    // reason given for other ad kinds. Banners are reported with an empty placement.
    event.noAdReason = getLatestAdError(code);
    Game().AddAdEvent(event);
}

void Analytics::HandleBannerOpened() { Game().AddAdEvent(AdEvent(GAAdAction::Clicked, GAAdType::Banner, "")); }

void Analytics::HandleAdClickedEvent(const std::string&) {
    if (SocialReady()) Social().LogAppEvent("AdClick");
}

// Keeps time spent away from the app out of an ad's duration. The placement must be the one the
// timer was started with.
void Analytics::OnAppPause(bool pauseStatus, const std::string& placement) {
    if (pauseStatus) {
        Game().PauseTimer(placement);
    } else {
        Game().ResumeTimer(placement);
    }
}

// Several codes can share a reason: 508 and 510 both give InternalError. Any code not listed, 0
// included, gives Unknown.
GAAdError Analytics::getLatestAdError(int errorCode) {
    switch (errorCode) {
        case 508:
        case 510: return GAAdError::InternalError;
        case 509: return GAAdError::NoFill;
        case 520: return GAAdError::Offline;
        case 524:
        case 526: return GAAdError::UnableToPrecache;
        case 1022:
        case 1023:
        case 1036:
        case 1037: return GAAdError::InvalidRequest;
        default: return GAAdError::Unknown;
    }
}

void Analytics::EVENT_ShopAdRewared() {}

void Analytics::Event_Adjust_Complete(int) {}

}  // namespace shell
