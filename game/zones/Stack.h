#pragma once
// A grid of stacked objects beside a payer: places fill slot by slot within a layer, then the next
// layer up, 0.15 higher.
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"

namespace game {

class Stack : public engine::Component {
public:
    static constexpr float LAYER_HEIGHT = 0.15f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    int Count() const { return static_cast<int>(_stackList.size()); }
    bool IsEmpty() const { return _stackList.empty(); }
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
    engine::Ref<engine::Transform> _stackParent;
    std::vector<engine::Ref<engine::Transform>> _stackSlots;
    engine::Vector3 _nextSlot;
    int _row = 0;
    int _col = 0;
    float _yOffset = LAYER_HEIGHT;
};

}  // namespace game
