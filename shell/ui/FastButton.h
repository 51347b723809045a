#pragma once
// A button that clicks on touch-down instead of on release, at most once every half second of real
// time, so a finger resting or bouncing on it does not click again and again. Releasing it does nothing.
#include <limits>

#include "engine/ui/Button.h"

namespace shell {

class FastButton final : public engine::Button {
    ENGINE_TYPE(FastButton)
public:
    static constexpr double kMinimumInterval = 0.5;  // real seconds between two clicks

    // Real time of the last click (none yet: far in the past).
    double sec = -std::numeric_limits<double>::infinity();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerClick(engine::PointerEventData&) override {}
};

}  // namespace shell
