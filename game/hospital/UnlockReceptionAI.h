#pragma once
// The hired receptionist's unlock: puts the reception zone into receptionist mode as soon as this object
// first becomes active.
#include "engine/scene/GameObject.h"

namespace game {

class ReceptionZone;

class UnlockReceptionAI : public engine::Component {
    ENGINE_TYPE(UnlockReceptionAI)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    engine::Ref<ReceptionZone> _receptionZone;
};

}  // namespace game
