#pragma once
// The marker on a guidance target, shown while the target is on screen.
#include "engine/scene/GameObject.h"

namespace game {

class ObjectArrowControl final : public engine::Component {
    ENGINE_TYPE(ObjectArrowControl)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

    // Show / hide the marker; nothing happens when it is already in that state.
    void TurnOnArrow();
    void TurnOffArrow();
    bool IsArrowOn() const;

private:
    engine::Ref<engine::GameObject> _arrow;
};

}  // namespace game
