#pragma once
// Lays the active child elements out in a row, left to right, each at its own size: `padding` inside
// the edges, `spacing` between neighbours, and the row and each child placed within the free space by
// `childAlignment`. The row is rebuilt every frame after LateUpdate's own work (LayoutRebuild does it
// at once, for code that reads the children's places in the same frame).
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    void Fields(FieldVisitor& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
};

class HorizontalLayoutGroup final : public Component {
    ENGINE_TYPE(HorizontalLayoutGroup)
public:
    float spacing = 0.0f;
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void LayoutRebuild();
    // The width the row needs: the children, the spacing between them and the padding.
    float preferredWidth() const;
    float preferredHeight() const;

    void Fields(FieldVisitor& v) override;
    void LateUpdate() override { LayoutRebuild(); }
};

}  // namespace engine
