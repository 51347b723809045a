/*
 * Keeps the stored layout values and the Transform's local x and y in agreement on demand, with no
 * separate layout pass. Sync compares the present local position and parent rectangle with the
 * pair recorded at the last agreement, then corrects whichever side is behind. Setters call Sync
 * before they change a field, and those whose value shifts the position then call Place to write
 * the Transform and record a new pair. Finding the parent rectangle calls rect() on a parent
 * RectTransform, which syncs that one first, so a query settles the chain of ancestors from the
 * top down.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"
#include "engine/view/Screen.h"

namespace engine {

namespace {
// Exact on purpose: Sync compares against values it recorded itself, so even a tiny difference is
// a real move that a tolerance would swallow. NaN differs from everything, itself included.
bool SameExactly(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->DrivesPlacement() ? canvas : nullptr;
}

// A parent's RectTransform is asked before its Canvas. A parent with neither gives the zero
// rectangle, where anchors have no effect and the local position equals the anchored position.
Rect RectTransform::ParentRect() const {
    Transform* parent = transform()->parent();
    if (!parent) return Rect::zero;
    if (const RectTransform* above = parent->gameObject()->GetComponent<RectTransform>()) return above->rect();
    if (Canvas* canvas = parent->gameObject()->GetComponent<Canvas>(); canvas && canvas->DrivesPlacement())
        return canvas->PlaceOnScreen();
    return Rect::zero;
}

// The point that anchoredPosition is measured from. With a parent from (-400, -300) to (400, 300),
// both anchors at (1, 1) give (400, 300), while anchors (0, 0) and (1, 1) with a centred pivot
// give (0, 0).
Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchor);
}

void RectTransform::Place(const Rect& parentRect) const {
    Vector3 local = transform()->localPosition();
    const Vector2 xy = AnchorReference(parentRect) + anchoredPosition_;
    local.x = xy.x;
    local.y = xy.y;
    transform()->SetLocalPosition(local);
    // Read back from the Transform, so that the next Sync compares with what it really holds and
    // does not take this write for an outside move.
    placedLocal_ = Vector2(transform()->localPosition());
    placedIn_ = parentRect;
    placed_ = true;
}

// Needs an attached object, since it reads the Transform. It is const because getters call it,
// hence the mutable fields and the casts.
Rect RectTransform::Sync() const {
    if (Canvas* canvas = DrivingCanvas()) {
        // The canvas decides; the fields mirror what it decided, for readers and dumps.
        const Rect screen = canvas->PlaceOnScreen();
        auto* self = const_cast<RectTransform*>(this);
        self->anchorMin_ = self->anchorMax_ = Vector2::zero;
        self->pivot_ = Vector2(0.5f, 0.5f);
        self->sizeDelta_ = screen.size();
        anchoredPosition_ = Vector2(transform()->localPosition());
        // The recorded pair is void while a canvas drives the element; once it stops, the next
        // Sync places the element afresh.
        placed_ = false;
        return Rect::zero;
    }
    const Rect parentRect = ParentRect();
    if (fitSafeArea_) {
        auto* self = const_cast<RectTransform*>(this);
        const SafeArea::Anchors anchors = SafeArea::AnchorsOf(Screen::safeArea(), Screen::width(), Screen::height());
        // Writes only when something differs, so repeated reads leave the Transform alone. An
        // anchored position still at NaN also counts as different, so a fitted element never takes
        // its position from the Transform on first look.
        if (!SameExactly(anchors.min, anchorMin_) || !SameExactly(anchors.max, anchorMax_) ||
            !SameExactly(sizeDelta_, Vector2::zero) || !SameExactly(anchoredPosition_, Vector2::zero)) {
            self->anchorMin_ = anchors.min;
            self->anchorMax_ = anchors.max;
            self->sizeDelta_ = Vector2::zero;
            anchoredPosition_ = Vector2::zero;
            Place(parentRect);
        }
    }
    const Vector2 local(transform()->localPosition());
    if (std::isnan(anchoredPosition_.x) || std::isnan(anchoredPosition_.y)) {
        // First look: the element stays where its Transform put it.
        anchoredPosition_ = local - AnchorReference(parentRect);
        placedLocal_ = local;
        placedIn_ = parentRect;
        placed_ = true;
    } else if (!placed_) {
        Place(parentRect);
    } else if (!SameExactly(local, placedLocal_)) {
        // Someone moved the Transform: the anchored position follows.
        anchoredPosition_ = local - AnchorReference(parentRect);
        placedLocal_ = local;
        placedIn_ = parentRect;
    } else if (parentRect != placedIn_) {
        // Only the parent's rectangle changed. Anchored at the right edge with x = -10, an element
        // in a centred parent that grows from 800 to 1000 wide goes from local x 390 to 490. If
        // the Transform moved as well, the branch above wins and the element stays where it was
        // put.
        Place(parentRect);
    }
    return parentRect;
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 xy = anchoredPosition();
    return Vector3(xy.x, xy.y, transform()->localPosition().z);
}

Vector2 RectTransform::offsetMin() const {
    Sync();
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    Sync();
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

// Sync has to come before the assignment: a pending direct move of the Transform would otherwise
// be measured against the new anchor. The other setters keep the same order.
void RectTransform::SetAnchorMin(Vector2 value) {
    const Rect parentRect = Sync();
    anchorMin_ = value;
    Place(parentRect);
}

void RectTransform::SetAnchorMax(Vector2 value) {
    const Rect parentRect = Sync();
    anchorMax_ = value;
    Place(parentRect);
}

void RectTransform::SetPivot(Vector2 value) {
    const Rect parentRect = Sync();
    pivot_ = value;
    Place(parentRect);
}

// No Place here: the position formula does not contain the size, so the element grows around its
// pivot without moving.
void RectTransform::SetSizeDelta(Vector2 value) {
    Sync();
    sizeDelta_ = value;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    const Rect parentRect = Sync();
    anchoredPosition_ = value;
    Place(parentRect);
}

// Place preserves z, so z is written separately afterwards; x and y stay as recorded and Sync sees
// no outside move.
void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
    SetAnchoredPosition(Vector2(value.x, value.y));
    Vector3 local = transform()->localPosition();
    local.z = value.z;
    transform()->SetLocalPosition(local);
}

// Moves the lower-left corner and leaves the upper-right one. With size delta (100, 100), a
// centred pivot and anchored position (0, 0), setting (-30, -50) shifts by (20, 0): the size delta
// becomes (80, 100), the position (10, 0), and offsetMax stays (50, 50).
void RectTransform::SetOffsetMin(Vector2 value) {
    const Rect parentRect = Sync();
    const Vector2 shift = value - (anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_));
    sizeDelta_ -= shift;
    anchoredPosition_ += Vector2::Scale(shift, Vector2::one - pivot_);
    Place(parentRect);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Rect parentRect = Sync();
    const Vector2 shift = value - (anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one - pivot_));
    sizeDelta_ += shift;
    anchoredPosition_ += Vector2::Scale(shift, pivot_);
    Place(parentRect);
}

// Solves the size formula for sizeDelta. In a parent 800 wide with anchors at 0.25 and 0.75 the
// anchors span 400, so a size of 300 stores -100. A later change of the parent's size changes the
// result again.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parentRect = Sync();
    const int i = static_cast<int>(axis);
    sizeDelta_[i] = size - parentRect.size()[i] * (anchorMax_[i] - anchorMin_[i]);
}

// The new setting takes effect at the next Sync. Switching it off leaves the anchors at their last
// safe-area values.
void RectTransform::SetFitSafeArea(bool fit) {
    Sync();
    fitSafeArea_ = fit;
}

// The pivot is the origin of this space: size (200, 100) with pivot (0, 0.5) runs from (0, -50) to
// (200, 50).
Rect RectTransform::rect() const {
    if (Canvas* canvas = DrivingCanvas()) return canvas->PlaceOnScreen();
    const Rect parentRect = Sync();
    const Vector2 size = Vector2::Scale(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-Vector2::Scale(pivot_, size), size);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& corner : corners) corner = transform()->TransformPoint(corner);
    return corners;
}

void RectTransform::Fields(FieldVisitor& v) {
    // Bring the stored values up to date first, so that a dump or a copy sees where the element is.
    const bool attached = gameObject() != nullptr;
    if (attached) Sync();
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("sizeDelta", sizeDelta_);
    v("anchoredPosition", anchoredPosition_);
    v("fitSafeArea", fitSafeArea_);
    // Values read from a file or a copy take effect at once, before anything moves the Transform.
    if (attached && !DrivingCanvas()) Place(ParentRect());
}

}  // namespace engine
