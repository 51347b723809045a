/*
 * Sets an element's local scale once, from the ratio of its parent's rectangle to its own. Start
 * collects the two rectangles, MatchScale picks the ratio for the mode, and a missing piece or a
 * ratio that is not finite is logged and leaves the scale untouched.
 */
#include "shell/ui/UISimpleRectMatchScaler.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace shell {

void UISimpleRectMatchScaler::Fields(engine::FieldVisitor& v) { v("_matchMode", _matchMode); }

float UISimpleRectMatchScaler::MatchScale(EMatchMode mode, float pw, float ph, float w, float h) {
    switch (mode) {
        case EMatchMode::Width: return pw / w;
        case EMatchMode::Height: return ph / h;
        // Compares the excess over the parent in units, not as a ratio, and follows the larger
        // one; a tie goes to width. For 200 by 150 in 100 by 100, the excesses are 100 and 50, so
        // the scale is 100 / 200 = 0.5.
        case EMatchMode::Expand: return (w - pw) < (h - ph) ? ph / h : pw / w;
    }
    // Reached when `mode` holds a number that is none of the enumerators.
    return 1.0f;
}

void UISimpleRectMatchScaler::Start() {
    const std::string where = "[UISimpleRectMatchScaler.Start] ";
    const std::string object = " object: " + gameObject()->name;
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) {
        engine::Debug::LogError(where + "RectTransform 을 찾을 수 없습니다." + object);
        return;
    }
    engine::Transform* parent = transform()->parent();
    if (!parent) {
        engine::Debug::LogError(where + "부모를 찾을 수 없습니다." + object);
        return;
    }
    auto* parentRect = parent->gameObject()->GetComponent<engine::RectTransform>();
    if (!parentRect) {
        engine::Debug::LogError(where + "부모의 RectTransform 을 찾을 수 없습니다." + object);
        return;
    }
    const engine::Vector2 size = own->rect().size(), parentSize = parentRect->rect().size();
    const float s = MatchScale(_matchMode, parentSize.x, parentSize.y, size.x, size.y);
    // An element without width or height has no scale that fits it; it is left as it is.
    if (!std::isfinite(s)) {
        engine::Debug::LogError(where + "크기가 0 인 RectTransform 은 맞출 수 없습니다." + object);
        return;
    }
    transform()->SetLocalScale(engine::Vector3(s, s, s));
}

}  // namespace shell
