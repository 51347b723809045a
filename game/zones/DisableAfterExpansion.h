#pragma once
// Hides one scene object when it is created.
#include "engine/scene/GameObject.h"

namespace game {

class DisableAfterExpansion final : public engine::Component {
    ENGINE_TYPE(DisableAfterExpansion)
public:
    void Fields(engine::FieldVisitor& v) override { v("_toBeDisabled", _toBeDisabled); }
    void Awake() override;

private:
    engine::Ref<engine::GameObject> _toBeDisabled;
};

}  // namespace game
