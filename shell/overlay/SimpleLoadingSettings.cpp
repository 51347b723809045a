/*
 * Maps the loading settings to named asset fields and checks their values. The outer Fields visits
 * two groups, each of which visits its own members; Validate returns the first problem found, led
 * by the field's path, or an empty string when there is none.
 */
#include "shell/overlay/SimpleLoadingSettings.h"

#include <cmath>

namespace shell {

void SimpleLoadingSettings::FullOfScreen::Fields(engine::FieldVisitor& v) {
    v("DimdColor", DimdColor);
    v("Thumbnail", Thumbnail);
    v("Duration_show", Duration_show);
    v("Duration_hide", Duration_hide);
}

void SimpleLoadingSettings::PartsOfScreen::Fields(engine::FieldVisitor& v) {
    v("DimdColor", DimdColor);
    v("LoadingIcon", LoadingIcon);
    v("DirectingStyle", DirectingStyle);
    v("DirectingSpeed", DirectingSpeed);
}

void SimpleLoadingSettings::Fields(engine::FieldVisitor& v) {
    v("_fullOfScreen", _fullOfScreen);
    v("_partsOfScreen", _partsOfScreen);
}

namespace {
// NaN and infinity fail the first test. Zero passes, and makes a fade end at once.
bool IsDuration(float seconds) { return std::isfinite(seconds) && seconds >= 0.0f; }
}  // namespace

std::string SimpleLoadingSettings::Validate() const {
    // A fade that never ends (or runs backwards) would hold the caller's callback forever.
    if (!IsDuration(_fullOfScreen.Duration_show))
        return "_fullOfScreen/Duration_show: a duration is a finite number of seconds, not negative";
    if (!IsDuration(_fullOfScreen.Duration_hide))
        return "_fullOfScreen/Duration_hide: a duration is a finite number of seconds, not negative";
    // The sign is free: a negative speed turns the icon the other way.
    if (!std::isfinite(_partsOfScreen.DirectingSpeed))
        return "_partsOfScreen/DirectingSpeed: a speed is a finite number of turns per second";
    const int style = static_cast<int>(_partsOfScreen.DirectingStyle);
    if (style != 0 && style != 1) return "_partsOfScreen/DirectingStyle: 0 (Rotation) or 1 (HeartBeat)";
    return {};
}

}  // namespace shell
