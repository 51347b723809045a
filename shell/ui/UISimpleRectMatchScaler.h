#pragma once
// Scales an element evenly so that it fits its parent's rectangle: by width, by height, or by the axis
// on which it overshoots the parent less (Expand). Applied once, when first enabled.
#include "engine/scene/Component.h"

namespace shell {

class UISimpleRectMatchScaler : public engine::Component {
    ENGINE_TYPE(UISimpleRectMatchScaler)
public:
    enum class EMatchMode { Width = 0, Height = 1, Expand = 2 };

    EMatchMode _matchMode = EMatchMode::Expand;

    // The even scale that fits a rectangle of size (w, h) into one of size (pw, ph) in `mode`.
    static float MatchScale(EMatchMode mode, float pw, float ph, float w, float h);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};

}  // namespace shell
