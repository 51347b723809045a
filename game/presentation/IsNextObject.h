#pragma once
// Makes its target the player's guidance target when it is first enabled.
#include "engine/scene/GameObject.h"

namespace game {

class IsNextObject final : public engine::Component {
    ENGINE_TYPE(IsNextObject)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Start() override;

    // Clears the guidance target (whatever it is now) and hides this object.
    void TurnOffArrow();

private:
    engine::Ref<engine::Transform> _arrowControl;
};

}  // namespace game
