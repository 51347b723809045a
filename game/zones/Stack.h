#pragma once
// A grid of stacked objects beside a payer: places fill slot by slot within a layer, then the next
// layer up, 0.15 higher. A stack shows at most MAX_SHOWN_LAYERS layers: what comes on top of those is
// only counted (held), so that a pile left alone for hours costs no more than a tall one. The place of
// the next object stops at the first layer above the shown ones.
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"

namespace game {

class Stack : public engine::Component {
public:
    static constexpr float LAYER_HEIGHT = 0.15f;
    static constexpr int MAX_SHOWN_LAYERS = 10;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // The objects on the stack, shown and held.
    int Count() const { return static_cast<int>(_stackList.size()) + _held; }
    bool IsEmpty() const { return Count() == 0; }
    int Held() const { return _held; }
    // The objects the shown layers take.
    int ShownCapacity() const { return MAX_SHOWN_LAYERS * LayerSize(); }
    const std::vector<engine::Ref<engine::GameObject>>& stackList() const { return _stackList; }
    // The next free place and its grid position.
    engine::Vector3 nextSlot() const { return _nextSlot; }
    int row() const { return _row; }
    int col() const { return _col; }
    // Places per layer (a stack without slots counts as one, laid on its own position).
    int LayerSize() const;
    // World position of layer `row`, slot `col`, from the slot transforms as they stand now.
    engine::Vector3 PlaceOf(int row, int col) const;

protected:
    virtual void AddToStack(engine::GameObject* obj);
    void NextSlot();
    void PrevSlot();
    // Removes and returns the last laid object; the stack must not be empty.
    engine::GameObject* TakeTopStack();

    std::vector<engine::Ref<engine::GameObject>> _stackList;
    // Objects counted on top of the shown ones (see above); a derived stack decides what becomes of
    // the objects themselves.
    int _held = 0;
    engine::Ref<engine::Transform> _stackParent;
    std::vector<engine::Ref<engine::Transform>> _stackSlots;
    engine::Vector3 _nextSlot;
    int _row = 0;
    int _col = 0;
    int _placesBeyond = 0;  // places taken above the shown layers, all at the first one up
    float _yOffset = LAYER_HEIGHT;
};

}  // namespace game
