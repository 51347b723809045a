/*
 * Hands the toast settings' fields to the visitor under their stored names and checks the offset:
 * NaN or infinity gives a fault text, an empty text means no fault.
 */
#include "shell/overlay/SimpleToastMessageSettings.h"

#include <cmath>

namespace shell {

void SimpleToastMessageSettings::Fields(engine::FieldVisitor& v) {
    v("_bgSprite", _bgSprite);
    v("_bgColor", _bgColor);
    v("_posOffset", _posOffset);
    v("_fontAsset", _fontAsset);
    v("_fontMaterial", _fontMaterial);
}

std::string SimpleToastMessageSettings::Validate() const {
    if (!std::isfinite(_posOffset.x) || !std::isfinite(_posOffset.y))
        return "_posOffset: a position offset is two finite numbers";
    return {};
}

}  // namespace shell
