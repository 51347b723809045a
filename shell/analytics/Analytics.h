#pragma once
// The analytics facade: turns the app's moments (first open, first tap, level or day start and end,
// upgrades, coins, shop visits, unlocks, ads, impressions, notifications) into events for three
// services (AnalyticsServices.h) with a fixed vocabulary of names and formats (AnalyticsFormat.h).
// Static; frame thread only. Without SetServices the first use starts the local backends
// (LocalAnalytics.h) in the preference store's data folder.
//
// "Gated" events go out only when the social-network SDK reports itself initialised and are dropped
// silently otherwise; the others, and every game-analytics call, always go out.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/analytics/AnalyticsServices.h"

namespace shell {

// The ad-impression counters of the user record; the owner of the record plugs it in.
class ImpressionRecord {
public:
    virtual ~ImpressionRecord() = default;
    virtual int AdImpressionCount() = 0;
    virtual void SetAdImpressionCount(int count) = 0;
    virtual int IsImpressionCount() = 0;
    virtual void SetIsImpressionCount(int count) = 0;
    virtual int RvImpressionCount() = 0;
    virtual void SetRvImpressionCount(int count) = 0;
    virtual void Save() = 0;
};

class Analytics {
public:
    // Event names of the event-analytics service (sent by name).
    enum class FB_EVENT {
        NONE, level_end, level_start, tutorial_complete, spend_virtual_currency, earn_virtual_currency,
        ad_rewarded, ad_interstitial, visit_shop, ad_impression, skill_upgrade, prompt_ratings, notification,
        ad_open, ad_interstital_end, ad_rewarded_end, ad_impression_end
    };
    // Parameter names (sent by name).
    enum class FB_PARAM {
        NONE, level_name, success, timespent, Virtual_currency_name, value, item_name, is_first, placement,
        action, ad_format, ad_platform, ad_source, ad_unit_name, currency, skill_name, skill_level, best_score,
        fail, level_type, placementid, click_count, count, version
    };
    enum class Ad_Action { none, prompt, start, shown, dismissed, close, rewarded, impression, fail_show, fail_load };
    enum class Event_Action { none, prompt, accept, deny };
    enum class Noti_Placement { none, ios, option };
    enum class Custom_Category { Tutorial, Normal };
    enum class Custom_SubCategory {
        Firstopen, Firstline, Level01, Level02, Level03, Level04, Level05, Level06, Shade01, Newunlock01,
        Newunlock02, Newunlock03, VisitShop01, VisitShop02, Upgrade
    };
    enum class Custom_OutCome { Start, End, Open, Buy };
    enum class AD_TYPE { None, interstitial, reward_video, banner };
    enum class FUNNEL_AD_IS {
        ADFN_ISC_S, ADFN_ISC_1_CHECK, ADFN_ISC_2_ON, ADFN_ISC_3_LV, ADFN_ISC_4_INTER, ADFN_ISC_5_N_N,
        ADFN_ISC_6_TRY, ADFN_ISC_7_CALLBACK, ADFN_ISC_8_ID, ADFN_ISC_9_READY, ADFN_ISC_10_CALL, ADFN_ISC_E
    };

    static const char* NameOf(FB_EVENT value);
    static const char* NameOf(FB_PARAM value);
    static const char* NameOf(Ad_Action value);
    static const char* NameOf(Event_Action value);
    static const char* NameOf(Noti_Placement value);
    static const char* NameOf(Custom_Category value);
    static const char* NameOf(Custom_SubCategory value);
    static const char* NameOf(Custom_OutCome value);
    static const char* NameOf(AD_TYPE value);
    static const char* NameOf(FUNNEL_AD_IS value);

    static constexpr const char* PROGRESSION_EVENT = "level";
    static constexpr const char* SDK_NAME = "ironsource";

    using ParamAction = std::function<std::string()>;

    // The last ad-network error codes reported (0: none).
    static int latestRewardedVideoError;
    static int latestInterstitialError;

    // Plumbing. SetServices replaces the three services (null ones become the local defaults).
    static void SetServices(std::shared_ptr<EventAnalytics> events, std::shared_ptr<GameAnalytics> game,
                            std::shared_ptr<SocialEvents> social);
    static EventAnalytics& Events();
    static GameAnalytics& Game();
    static SocialEvents& Social();
    // Without one, the counters live in memory for this run only.
    static void SetImpressionRecord(std::shared_ptr<ImpressionRecord> record);
    // Forgets every service, map, counter and time: the class as at its first use. For hosts and tests.
    static void Reset();

    static void Init();
    static void SetUserProperty(const std::string& key, const std::string& value);
    static void RegistParamAction(const std::string& key, ParamAction action);
    static void LogFirebase(const std::string& eventName);
    static void LogFirebase(const std::string& eventName, FB_PARAM param, const std::string& value);
    static void LogFirebase(const std::string& eventName, FB_PARAM param, long long value);
    static bool IsSendedEvent(const std::string& eventName);
    static void SetSendedEvent(const std::string& eventName);

    // Game moments.
    static void EVENT_FirstOpen();
    static void EVENT_FirstTap();
    static void Event_Start(const std::string& progression, int stage, int item_name = -1, int level_type = 0);
    static void Event_StartV2(const std::string& progression, int day, int theme, int step, const std::string& stepName,
                              int item_name = -1, int level_type = 0);
    static void Event_Complete(const std::string& progression, int stage, int success, double playTime = 0, int fail = -1,
                               int level_type = 0, int click_count = 0);
    static void Event_CompleteV2(const std::string& progression, int day, int theme, int step, const std::string& stepName,
                                 int success = 0, bool isDayComplete = false, double playTime = 0, int fail = -1,
                                 int level_type = 0);
    static void Event_Fail(const std::string& progression, int stage, int score);
    static void Event_Upgrade(const std::string& name, int level);
    static void Event_GetCoin(const std::string& currency, int amount, const std::string& itemType, const std::string& placement);
    static void Event_UseCoin(const std::string& currency, int amount, const std::string& itemType, const std::string& placement);
    static void EVENT_VisitShop();
    static void EVENT_VisitShop01();
    static void EVENT_VisitShop02();
    static void EVENT_VisitUpgrade();
    static void EVENT_BuyShop01();
    static void EVENT_BuyShop02();
    static void EVENT_BuyUpgrade();
    static void EVENT_NewUnlock(int step);
    static void EVENT_StartShade(int order);
    static void EVENT_EndShade(int order);
    static void EVENT_Custom(Custom_Category category, Custom_SubCategory subCategory, Custom_OutCome outcome);
    static void EVENT_Custom(Custom_Category category, const std::string& subCategory, Custom_OutCome outcome);
    static void Event_Tutorial_Funnel(const std::string& subCategory, Custom_OutCome outcome);
    static void Event_Normal_Funnel(const std::string& subCategory, Custom_OutCome outcome);
    static void EVENT_MobileNotification(Event_Action action, Noti_Placement placement);

    // Ads.
    static void EVENT_AdReward(Ad_Action action, const std::string& placement, bool isFirst);
    static void EVENT_AdInterstitial(Ad_Action action, const std::string& placement);
    static void EVENT_AdOpen(Ad_Action action, const std::string& placement);
    static void EVENT_AdImpression();
    static void EVENT_IsImpression();
    static void EVENT_RvImpression();
    static void HandleRewardedAdFailedToLoad(const std::string& placement, int code);
    static void HandleRewardedAdFailedToShow(const std::string& placement, int code);
    static void HandleRewardedAdOpening(const std::string& placement);
    static void HandleUserEarnedReward(const std::string& placement);
    static void HandleRewardedAdClosed(const std::string& placement);
    static void HandleInterstitialFailedToLoad(const std::string& placement, int code);
    static void HandleInterstitialFailedToShow(const std::string& placement, int code);
    static void HandleInterstitialOpened(const std::string& placement);
    static void HandleInterstitialLeftApplication(const std::string& placement);
    static void HandleBannerFailedToLoad(int code);
    static void HandleBannerOpened();
    static void HandleAdClickedEvent(const std::string& adUnitId);
    static void OnAppPause(bool pauseStatus, const std::string& placement);
    static GAAdError getLatestAdError(int errorCode);
    static void EVENT_ShopAdRewared();
    static void Event_Adjust_Complete(int stage);
};

}  // namespace shell
