#pragma once
// Makes its target the player's guidance target when it is first enabled, unless the target is already
// done (hidden). Several guides share the one target: each clears only its own.
#include "engine/scene/GameObject.h"

namespace game {

class IsNextObject final : public engine::Component {
    ENGINE_TYPE(IsNextObject)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Start() override;

    // Clears the guidance target when it is this guide's target, and hides this object. Another guide's
    // target stays: the player may buy this guide's thing before the one the arrow points at.
    void TurnOffArrow();

private:
    engine::Ref<engine::Transform> _arrowControl;
};

}  // namespace game
