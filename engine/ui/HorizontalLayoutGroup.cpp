/*
 * Places active children side by side by writing their anchors, size and position directly.
 * LayoutRebuild takes the row's needed width from preferredWidth, shares out what is left of its
 * own rectangle by the alignment, then walks the children with a running x. Measuring and placing
 * use the same child list, so they agree on who takes part.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Children keep their order in the hierarchy, which becomes the order from left to right. Inactive
// children and those without a RectTransform take no space and no spacing.
std::vector<RectTransform*> LaidOutChildren(const Transform& parent) {
    std::vector<RectTransform*> children;
    for (Transform* child : parent.children())
        if (child->gameObject()->activeSelf())
            if (RectTransform* rect = child->gameObject()->GetComponent<RectTransform>()) children.push_back(rect);
    return children;
}

// Where along the free space the alignment puts things: 0 at the start, 1 at the end.
float HorizontalShare(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
        case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}
float VerticalShareFromTop(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
        case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.0f;
        default: return 0.0f;
    }
}
}  // namespace

void HorizontalLayoutGroup::Fields(FieldVisitor& v) {
    v("spacing", spacing);
    v("padding", padding);
    v("childAlignment", childAlignment);
}

float HorizontalLayoutGroup::preferredWidth() const {
    const auto children = LaidOutChildren(*transform());
    float width = static_cast<float>(padding.horizontal());
    for (const RectTransform* child : children) width += child->rect().width;
    // Spacing goes between neighbours only: three children of width 100 with spacing 10 and
    // padding 5 on each side need 10 + 300 + 20 = 330.
    if (children.size() > 1) width += spacing * static_cast<float>(children.size() - 1);
    return width;
}

float HorizontalLayoutGroup::preferredHeight() const {
    float tallest = 0.0f;
    for (const RectTransform* child : LaidOutChildren(*transform())) tallest = Mathf::Max(tallest, child->rect().height);
    return tallest + static_cast<float>(padding.vertical());
}

void HorizontalLayoutGroup::LayoutRebuild() {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    const Rect area = own->rect();
    const auto children = LaidOutChildren(*transform());
    const float surplus = area.width - preferredWidth();
    const float innerHeight = area.height - static_cast<float>(padding.vertical());
    // With 330 needed in a width of 400, the surplus of 70 starts a centred row at 5 + 35 = 40. A
    // negative surplus is not clamped, so a centred row that is too wide sticks out on both sides.
    float x = static_cast<float>(padding.left) + surplus * HorizontalShare(childAlignment);
    for (RectTransform* child : children) {
        // The size is read before the anchors move, because a stretched child's rectangle depends
        // on them.
        const Vector2 size = child->rect().size();
        const float fromTop = static_cast<float>(padding.top) + (innerHeight - size.y) * VerticalShareFromTop(childAlignment);
        // Anchored at the parent's top left corner, keeping the size the child had.
        child->SetAnchorMin(Vector2(0.0f, 1.0f));
        child->SetAnchorMax(Vector2(0.0f, 1.0f));
        child->SetSizeDelta(size);
        const Vector2 pivot = child->pivot();
        // The position is that of the pivot, and y is negative because it runs down from the top
        // edge. A child 100 wide with pivot x 0.5 and its left edge at 40 gets x = 90.
        child->SetAnchoredPosition(Vector2(x + size.x * pivot.x, -(fromTop + size.y * (1.0f - pivot.y))));
        x += size.x + spacing;
    }
}

}  // namespace engine
