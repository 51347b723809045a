#pragma once
// The classic easing curves (Robert Penner's set) on t in [0, 1]: each maps 0 to 0 and 1 to 1.
// Back and Elastic overshoot in between; Back uses the usual overshoot 1.70158, Elastic an
// amplitude of 1 and a period of 0.3.
#include <optional>
#include <string>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// The eased value at t; t is limited to [0, 1] first (NaN reads as 0).
float EvaluateEase(Ease ease, float t);

// "OutQuad" <-> Ease::OutQuad, for scene files and messages.
const char* EaseName(Ease ease);
std::optional<Ease> EaseFromName(const std::string& name);

}  // namespace engine
