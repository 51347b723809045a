/*
 * Answers what the groups over an element add up to by walking from the element to the root of its
 * tree. The three queries share that walk and differ only in what they gather, starting from fully
 * opaque or allowed, which is also the answer when no group is found.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Calls `visit` for each enabled group from `object` upward, until one ignores the groups above it.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            // A disabled group is passed over whole, so its ignoreParentGroups does not end the
            // walk either.
            if (!group->enabled()) continue;
            // Visited before the test below, so a group that ignores its parents still counts
            // itself.
            visit(*group);
            if (group->ignoreParentGroups) return;
        }
    }
}
}  // namespace

void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isnan(alpha) ? 0.0f : Mathf::Clamp01(alpha); }

void CanvasGroup::Fields(FieldVisitor& v) {
    v("alpha", alpha_);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
    // The visitor may have just written the field directly, so the range is enforced again here.
    SetAlpha(alpha_);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& group) { alpha *= group.alpha_; });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allowed = allowed && group.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allowed = allowed && group.blocksRaycasts; });
    return allowed;
}

}  // namespace engine
