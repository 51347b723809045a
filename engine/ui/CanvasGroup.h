#pragma once
// A group setting over an element and everything under it: opacity, whether it reacts to input, and
// whether it catches pointer hits. Groups nest: opacities multiply and the flags must all allow, up to
// and including a group that ignores the groups above it.
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup final : public Component {
    ENGINE_TYPE(CanvasGroup)
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Always within [0, 1]; a value outside is limited to it, one that is not a number counts as 0.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);

    void Fields(FieldVisitor& v) override;

    // What the enabled groups at and above `object` add up to.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
