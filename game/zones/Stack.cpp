/*
 * Keeps a list of laid objects and, apart from it, a grid cursor whose world position is cached in
 * _nextSlot. AddToStack only appends, so callers advance the cursor with NextSlot, even before an
 * object lands; TakeTopStack steps it back itself. PlaceOf turns a row and column into a position.
 */
#include "game/zones/Stack.h"

#include "engine/core/Log.h"

namespace game {

using engine::Vector3;

void Stack::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_stackList", _stackList);
    v("_stackParent", _stackParent);
    v("_stackSlots", _stackSlots);
}

void Stack::Awake() {
    const std::string owner = std::string(TypeName()) + " on '" + gameObject()->name + "'";
    if (_stackSlots.empty()) {
        engine::Debug::LogError(owner +
                                ": _stackSlots is empty; objects pile up in one column on the stack's own position");
    } else {
        for (size_t i = 0; i < _stackSlots.size(); ++i)
            if (!_stackSlots[i])
                engine::Debug::LogError(owner + ": _stackSlots[" + std::to_string(i) +
                                        "] is not set; that place is the stack's own position");
    }
    _nextSlot = PlaceOf(0, 0);
}

int Stack::LayerSize() const { return _stackSlots.empty() ? 1 : static_cast<int>(_stackSlots.size()); }

Vector3 Stack::PlaceOf(int row, int col) const {
    const engine::Transform* slot =
        col >= 0 && col < static_cast<int>(_stackSlots.size()) ? _stackSlots[static_cast<size_t>(col)].get() : nullptr;
    Vector3 place = slot ? slot->position() : transform()->position();
    place.y += _yOffset * static_cast<float>(row);
    return place;
}

void Stack::NextSlot() {
    // With 4 slots the 40th call reaches row 10, column 0; later calls only count, and the
    // position stays there.
    if (_row >= MAX_SHOWN_LAYERS) {
        ++_placesBeyond;
        return;
    }
    if (_col < LayerSize() - 1) {
        _col += 1;
    } else {
        _row += 1;
        _col = 0;
    }
    // Computed once per step: slots that move afterwards change this place only at the next step.
    _nextSlot = PlaceOf(_row, _col);
}

void Stack::PrevSlot() {
    // Places beyond the grid are given back first; the cursor moves only when none are left.
    if (_placesBeyond > 0) {
        --_placesBeyond;
        return;
    }
    // With 4 slots, row 2, column 0 steps back to row 1, column 3.
    if (_col < 1) {
        _col = LayerSize();
        _row -= 1;
    }
    _col -= 1;
    _nextSlot = PlaceOf(_row, _col);
}

void Stack::AddToStack(engine::GameObject* obj) {
    _stackList.emplace_back(obj);
    engine::Transform* parent = _stackParent ? _stackParent.get() : transform();
    obj->transform()->SetParent(parent, true);
}

engine::GameObject* Stack::TakeTopStack() {
    engine::GameObject* top = _stackList.back().get();
    _stackList.pop_back();
    PrevSlot();
    return top;
}

}  // namespace game
