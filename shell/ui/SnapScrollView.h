#pragma once
// A horizontal scroll view over a row of equal-width items that comes to rest with an item centred.
// Each item has a normalised scroll position (ResetItemNormals); a drag let go slowly (below
// `_snapThreshold` content units per second) snaps at once to the nearest item, a faster one coasts and
// snaps once its speed has fallen within `_snapLimitVelocity`. A snap eases over `_snapLimitDuration`
// seconds along `_curve`; GoItemPos moves to an item over a quarter second, or at once.
//
// Scene setup: the scroll view's `content` carries the HorizontalLayoutGroup `HLG_Contents` of the
// items, whose left and right padding is the side margin ((viewport width - item width) / 2) so that the
// first and last items can be centred; `RTF_Item` is one item, giving the width. Init and
// ResetItemNormals run at start; code that adds items calls ResetItemNormals again.
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiEvent.h"

namespace shell {

class SnapScrollView final : public engine::ScrollRect {
    ENGINE_TYPE(SnapScrollView)
public:
    static constexpr float kItemMoveDuration = 0.25f;  // seconds of a GoItemPos that is not immediate
    // At most this many item positions, whatever the sizes say.
    static constexpr size_t kMaxItems = 10000;

    engine::Ref<engine::HorizontalLayoutGroup> HLG_Contents;
    engine::Ref<engine::RectTransform> RTF_Item;
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float _snapLimitVelocity = 100.0f;  // content units per second
    float _snapLimitDuration = 0.25f;   // seconds
    float _snapThreshold = 10.0f;       // content units per second

    // While set, drags neither start nor end here.
    bool DragLock = false;
    engine::UiEvent<> OnBeginScrollEvent;
    engine::UiEvent<> OnEndedScrollEvent;
    engine::UiEvent<int> OnChangeItemIndexEvent;

    bool IsInited() const { return _isInited; }
    int ItemIndex() const { return _itemIndex; }
    int TotalItemCount() const { return static_cast<int>(_itemNormlas.size()); }
    const std::vector<float>& itemNormals() const { return _itemNormlas; }
    float padding() const { return _padding; }
    bool isSnapping() const { return _isSnapping; }

    // Once: the item width, the side margin and the spacing; starts following the scroll position.
    void Init();
    // Lays the items out and works out their normalised positions again.
    void ResetItemNormals();
    void GoItemPos(int itemIndex, bool immediate);

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    void Start() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    void SetItemIndex(int index);
    void OnPositionChanged();
    void Snap();
    void StopMove();
    // Eases the position from `begin` to `target` over `duration`; then sets the index `indexAtEnd`
    // (none when negative) and, for a snap, tells the end of the scroll.
    engine::Routine Move(float begin, float target, float duration, int indexAtEnd, bool isSnap);
    void SetPositionQuietly(float value);

    float _itemWidth = 0.0f;
    float _spacing = 0.0f;
    float _padding = 0.0f;
    std::vector<float> _itemNormlas;
    bool _isOnDrag = false;
    bool _isInited = false;
    bool _isSnapping = false;  // a move (a snap or GoItemPos) is under way
    bool _quiet = false;       // the position is being set by code: not the user scrolling
    int _itemIndex = 0;
    engine::RoutineHandle _move;
};

}  // namespace shell
