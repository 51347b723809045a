#pragma once
// An object that can fly in an arc to a slot on its own, or jump out along a tweened arc.
#include <functional>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/frame/Constants.h"

namespace game {

class StackObject : public engine::Component, public StackObjectKinds {
    ENGINE_TYPE(StackObject)
public:
    void Fields(engine::FieldVisitor& v) override;

    ObjType ObjectType() const { return _objType; }

    // Stops a running jump without completing it, then flies to the slot; `callback` (may be empty)
    // runs once the object has landed.
    void TriggerMoveToPlayer(engine::Transform* slot, std::function<void()> callback = {});
    // One jump of height 2 to slotPos over `duration` seconds, eased out.
    void JumpOut(engine::Vector3 slotPos, float duration);

    bool isJumping() const { return _tween.IsActive(); }

private:
    engine::Routine MoveToPlayer(engine::Ref<engine::Transform> slot, std::function<void()> callback);

    engine::Tween _tween;
    ObjType _objType = ObjType::Money;
};

}  // namespace game
