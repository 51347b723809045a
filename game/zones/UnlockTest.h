#pragma once
// Marks one unlockable thing as done under its scene object's name (0 seen, 1 done), so that a restart
// shows the thing and hides its zone.
#include "engine/scene/GameObject.h"

namespace game {

class UnlockTest final : public engine::Component {
    ENGINE_TYPE(UnlockTest)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;

    // Stores 1 under the scene object's name.
    void FullUnlock();

private:
    engine::Ref<engine::GameObject> _unlock;
    engine::Ref<engine::GameObject> _unlockZone;
};

}  // namespace game
