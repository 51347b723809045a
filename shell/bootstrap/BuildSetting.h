#pragma once
// The per-build settings asset, loaded on first use from the resources path in `resourcePath`
// ("Marrowind/BuildSetting": the release flavour the app ships with). Every field is set in the asset.
//
//   {"type": "BuildSetting", "fields": {"_dev": false, "_code": "hospital", "_slack": "", ...}}
#include <string>

#include "engine/assets/Resources.h"
#include "engine/ui/Sprite.h"

namespace shell {

class BuildSetting final : public engine::ScriptableObject {
    ENGINE_TYPE(BuildSetting)
public:
    static constexpr const char* kDefaultPath = "Marrowind/BuildSetting";
    // Which asset `singleton` loads; a host flag may pick another flavour before the first use.
    static std::string resourcePath;

    // The held instance; loads it when none is held (not loaded yet, or unloaded since). Null, with the
    // error logged, when the asset is missing or bad.
    static BuildSetting* singleton();

    static bool IS_DEV();
    static std::string CODE();
    static std::string ADJUST_KEY();
    static std::string ADJUST_SECRET();
    static std::string APPLE_STORE_ID();
    static std::string SLACK();
    // Ad units: the Android field on Android, the iOS field elsewhere.
    static std::string REWARDED_AD_ID();
    static std::string INTERSTITIAL_AD_ID();
    static std::string BANNER_AD_ID();
    static std::string MREC_AD_ID();
    static std::string APPOPEN_AD_ID();
    static engine::Sprite* PartnerLogo();
    static bool IS_ON_DEBUGLOG_AT_RELEASEMODE();
    // The realtime database's statistics endpoint (read by nothing).
    static std::string FIREBASE_URL();

    void Fields(engine::FieldVisitor& v) override;

    bool _dev = false;
    std::string _code;
    std::string _adjust;
    std::string _adjust_secret;
    std::string _apple_store_id;
    std::string _slack;
    std::string _rewardedVideo_aos, _rewardedVideo_ios;
    std::string _interstitial_aos, _interstitial_ios;
    std::string _banner_aos, _banner_ios;
    std::string _mrec_aos, _mrec_ios;
    std::string _appopen_ads_aos, _appopen_ads_ios;
    engine::Ref<engine::Sprite> _partnerLogo;
    bool _isOnDebugLogAtReleaseMode = false;
    std::string _firebaseUrl = "https://hospital-statistics.invalid/statics";
};

}  // namespace shell
