/*
 * Answers the build's settings from one held asset. The static getters read through Current, which
 * asks singleton for the asset and turns to a default-built object when there is none. Held keeps
 * the reference between calls, and singleton fills it on the first read or after the asset has
 * gone. The getters hand out strings by value, so a caller's copy outlives the asset. Fields ties
 * the keys of the asset to the members.
 */
#include "shell/bootstrap/BuildSetting.h"

#include "engine/core/Log.h"

namespace shell {

// Read only when singleton loads, so a change made while an asset is held has no effect until that
// asset is gone.
std::string BuildSetting::resourcePath = BuildSetting::kDefaultPath;

namespace {
engine::Ref<BuildSetting>& Held() {
    static engine::Ref<BuildSetting> held;
    return held;
}

// Reading a setting without the asset answers the field's default, so a broken asset does not crash
// the app (its error has been logged by the load).
const BuildSetting& Current() {
    // Static, because the function returns a reference that must outlive the call.
    static const BuildSetting defaults;
    const BuildSetting* setting = BuildSetting::singleton();
    return setting ? *setting : defaults;
}

bool OnAndroid() { return engine::Application::platform == engine::RuntimePlatform::Android; }
}  // namespace

BuildSetting* BuildSetting::singleton() {
    if (BuildSetting* held = Held().get()) return held;
    BuildSetting* loaded = engine::Resources::Load<BuildSetting>(resourcePath);
    // A failed load leaves the holder empty, so the next read of a setting tries the load again.
    Held() = engine::Ref<BuildSetting>(loaded);
    return loaded;
}

bool BuildSetting::IS_DEV() { return Current()._dev; }
std::string BuildSetting::CODE() { return Current()._code; }
std::string BuildSetting::ADJUST_KEY() { return Current()._adjust; }
std::string BuildSetting::ADJUST_SECRET() { return Current()._adjust_secret; }
std::string BuildSetting::APPLE_STORE_ID() { return Current()._apple_store_id; }
std::string BuildSetting::SLACK() { return Current()._slack; }
std::string BuildSetting::REWARDED_AD_ID() { return OnAndroid() ? Current()._rewardedVideo_aos : Current()._rewardedVideo_ios; }
std::string BuildSetting::INTERSTITIAL_AD_ID() { return OnAndroid() ? Current()._interstitial_aos : Current()._interstitial_ios; }
std::string BuildSetting::BANNER_AD_ID() { return OnAndroid() ? Current()._banner_aos : Current()._banner_ios; }
std::string BuildSetting::MREC_AD_ID() { return OnAndroid() ? Current()._mrec_aos : Current()._mrec_ios; }
std::string BuildSetting::APPOPEN_AD_ID() { return OnAndroid() ? Current()._appopen_ads_aos : Current()._appopen_ads_ios; }
engine::Sprite* BuildSetting::PartnerLogo() { return Current()._partnerLogo.get(); }
bool BuildSetting::IS_ON_DEBUGLOG_AT_RELEASEMODE() { return Current()._isOnDebugLogAtReleaseMode; }
std::string BuildSetting::FIREBASE_URL() { return Current()._firebaseUrl; }

// The strings are the keys used in the asset, so renaming one cuts off existing assets, and a new
// member needs its own line here.
void BuildSetting::Fields(engine::FieldVisitor& v) {
    v("_dev", _dev);
    v("_code", _code);
    v("_adjust", _adjust);
    v("_adjust_secret", _adjust_secret);
    v("_apple_store_id", _apple_store_id);
    v("_slack", _slack);
    v("_rewardedVideo_aos", _rewardedVideo_aos);
    v("_rewardedVideo_ios", _rewardedVideo_ios);
    v("_interstitial_aos", _interstitial_aos);
    v("_interstitial_ios", _interstitial_ios);
    v("_banner_aos", _banner_aos);
    v("_banner_ios", _banner_ios);
    v("_mrec_aos", _mrec_aos);
    v("_mrec_ios", _mrec_ios);
    v("_appopen_ads_aos", _appopen_ads_aos);
    v("_appopen_ads_ios", _appopen_ads_ios);
    v("_partnerLogo", _partnerLogo);
    v("_isOnDebugLogAtReleaseMode", _isOnDebugLogAtReleaseMode);
    v("_firebaseUrl", _firebaseUrl);
}

}  // namespace shell
