#pragma once
// Sits on the regrowing limb of a no-limb patient: when its growth clip ends, the real limb is shown and
// the growing one hidden.
#include "engine/scene/GameObject.h"

namespace game {

class MissingLimbAnimControl : public engine::Component {
    ENGINE_TYPE(MissingLimbAnimControl)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

    void EndLimbScale();

private:
    engine::Ref<engine::GameObject> _realMissingLimb;
};

}  // namespace game
