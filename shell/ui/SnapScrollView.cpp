#include "shell/ui/SnapScrollView.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace shell {

void SnapScrollView::Fields(engine::FieldVisitor& v) {
    engine::ScrollRect::Fields(v);
    v("HLG_Contents", HLG_Contents);
    v("RTF_Item", RTF_Item);
    v("_curve", _curve);
    v("_snapLimitVelocity", _snapLimitVelocity);
    v("_snapLimitDuration", _snapLimitDuration);
    v("_snapThreshold", _snapThreshold);
}

void SnapScrollView::Start() {
    Init();
    ResetItemNormals();
}

void SnapScrollView::Init() {
    if (_isInited) return;
    _isInited = true;
    _itemWidth = RTF_Item ? RTF_Item->rect().width : 0.0f;
    const engine::RectTransform* view = viewRect();
    const float viewWidth = view ? view->rect().width : 0.0f;
    _padding = (viewWidth - _itemWidth) / 2.0f;
    _spacing = HLG_Contents ? HLG_Contents->spacing : 0.0f;
    onValueChanged.Add([this](engine::Vector2) { OnPositionChanged(); });
}

void SnapScrollView::ResetItemNormals() {
    RebuildContentLayout();
    _itemNormlas.clear();
    const engine::RectTransform* view = viewRect();
    if (!content || !view) return;
    const float contentWidth = content->rect().width;
    const float range = contentWidth - view->rect().width;
    const float step = _itemWidth + _spacing;
    // An item further on than the scroll can go (the side margin wider than the spacing leaves room for
    // one more step) has no position of its own; nor do items beyond the first when the content does not
    // scroll at all, or when they have no width.
    const float reach = range * (1.0f + 1e-5f) + 1e-3f;
    for (float offset = 0.0f; contentWidth - _padding > offset && _itemNormlas.size() < kMaxItems; offset += step) {
        if (range <= 0.0f || !(step > 0.0f)) {
            _itemNormlas.push_back(0.0f);
            break;
        }
        if (offset > reach) break;
        _itemNormlas.push_back(offset / range);
    }
}

void SnapScrollView::GoItemPos(int itemIndex, bool immediate) {
    if (itemIndex < 0 || itemIndex >= TotalItemCount()) return;
    const float target = _itemNormlas[static_cast<size_t>(itemIndex)];
    StopMove();
    if (immediate) {
        SetPositionQuietly(target);
        SetItemIndex(itemIndex);
        return;
    }
    const float begin = _itemIndex >= 0 && _itemIndex < TotalItemCount() ? _itemNormlas[static_cast<size_t>(_itemIndex)]
                                                                         : horizontalNormalizedPosition();
    _move = StartCoroutine(Move(begin, target, kItemMoveDuration, itemIndex, false));
}

void SnapScrollView::SetItemIndex(int index) {
    if (index == _itemIndex) return;
    _itemIndex = index;
    OnChangeItemIndexEvent.Invoke(index);
}

void SnapScrollView::OnBeginDrag(engine::PointerEventData& data) {
    if (DragLock) return;
    OnBeginScrollEvent.Invoke();
    _isOnDrag = true;
    StopMove();
    engine::ScrollRect::OnBeginDrag(data);
}

void SnapScrollView::OnEndDrag(engine::PointerEventData& data) {
    if (DragLock) return;
    _isOnDrag = false;
    engine::ScrollRect::OnEndDrag(data);
    const float vx = velocity().x;
    if (vx >= -_snapThreshold && vx < _snapThreshold) Snap();
}

void SnapScrollView::OnPositionChanged() {
    if (_quiet || _isSnapping || _isOnDrag) return;
    if (std::abs(velocity().x) <= _snapLimitVelocity) Snap();
}

void SnapScrollView::Snap() {
    if (_itemNormlas.empty()) return;
    const float position = horizontalNormalizedPosition();
    size_t nearest = 0;
    for (size_t i = 1; i < _itemNormlas.size(); ++i)
        if (std::abs(_itemNormlas[i] - position) < std::abs(_itemNormlas[nearest] - position)) nearest = i;
    SetItemIndex(static_cast<int>(nearest));
    StopMove();
    _move = StartCoroutine(Move(position, _itemNormlas[nearest], _snapLimitDuration, -1, true));
}

void SnapScrollView::StopMove() {
    StopCoroutine(_move);
    _isSnapping = false;
}

void SnapScrollView::SetPositionQuietly(float value) {
    const bool was = _quiet;
    _quiet = true;
    SetHorizontalNormalizedPosition(value);
    _quiet = was;
}

engine::Routine SnapScrollView::Move(float begin, float target, float duration, int indexAtEnd, bool isSnap) {
    _isSnapping = true;
    StopMovement();
    for (float elapsed = 0.0f; elapsed < duration; elapsed += engine::Time::deltaTime) {
        SetHorizontalNormalizedPosition(begin + _curve.Evaluate(elapsed / duration) * (target - begin));
        co_await engine::NextFrame();
    }
    SetHorizontalNormalizedPosition(target);
    _isSnapping = false;
    if (indexAtEnd >= 0) SetItemIndex(indexAtEnd);
    if (isSnap) OnEndedScrollEvent.Invoke();
}

void SnapScrollView::OnDisable() {
    engine::ScrollRect::OnDisable();
    _isOnDrag = false;
    StopMove();
}

}  // namespace shell
