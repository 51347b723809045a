#pragma once
// The rectangle of an interface element, kept beside its Transform (which stays the one placement).
//
// The rectangle is laid out inside the parent's rectangle (a parent RectTransform, or the screen for a
// child of a screen-space canvas): the anchors are fractions of the parent's rectangle, the pivot a
// fraction of this one. With parent rectangle P:
//   size             = P.size * (anchorMax - anchorMin) + sizeDelta
//   rect             = (-pivot * size, size) in the object's own space
//   localPosition.xy = P.min + P.size * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition
//
// The anchored position is kept when the parent's rectangle changes (the screen turns, the parent is
// resized) and when anchors or pivot are set; code that moves the Transform directly moves the anchored
// position with it. A RectTransform with `fitSafeArea` spans the screen's safe area (meant for a panel
// right under a screen-space canvas: the notch and the rounded corners stay clear).
#include <array>
#include <limits>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

class RectTransform final : public Component {
    ENGINE_TYPE(RectTransform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { Sync(); return anchorMin_; }
    Vector2 anchorMax() const { Sync(); return anchorMax_; }
    Vector2 pivot() const { Sync(); return pivot_; }
    Vector2 sizeDelta() const { Sync(); return sizeDelta_; }
    Vector2 anchoredPosition() const { Sync(); return anchoredPosition_; }
    // The anchored position with the Transform's local z.
    Vector3 anchoredPosition3D() const;
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    bool fitSafeArea() const { return fitSafeArea_; }

    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetPivot(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetAnchoredPosition3D(const Vector3& value);
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    // Sets the size along one axis as it comes out with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetFitSafeArea(bool fit);

    // In the object's own space.
    Rect rect() const;
    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    void Fields(FieldVisitor& v) override;

private:
    // The rectangle this one is laid out in: the parent's, the screen's, or an empty one.
    Rect ParentRect() const;
    Canvas* DrivingCanvas() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Brings the Transform and the anchored position into agreement; answers the parent's rectangle.
    Rect Sync() const;
    void Place(const Rect& parentRect) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    bool fitSafeArea_ = false;
    // Unknown (NaN) until first synchronised: then taken from where the Transform already is.
    mutable Vector2 anchoredPosition_{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    // What the Transform and the parent rectangle were when they last agreed with anchoredPosition_.
    mutable Vector2 placedLocal_;
    mutable Rect placedIn_;
    mutable bool placed_ = false;
};

}  // namespace engine
