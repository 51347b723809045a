#pragma once
// On an unlockable object: cuts once, ever, to a camera object of its own, when the component is first
// enabled or (with `_isStart`) when an unlock action calls SwitchCam. The cut is remembered in the
// preference store under the object's name + "SwitchCam".
#include <string>

#include "engine/scene/GameObject.h"

namespace game {

class CameraDirectControl final : public engine::Component {
    ENGINE_TYPE(CameraDirectControl)
public:
    static constexpr const char* KEY_SUFFIX = "SwitchCam";

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Start() override;

    // The one-time cut; does nothing once its key is stored.
    void SwitchCam();
    // The preference key of this object's cut.
    std::string Key() const;

private:
    bool _isStart = false;
    engine::Ref<engine::GameObject> _camToDirect;
    float _waitDuration = 2.0f;
    float _delay = 0.0f;
};

}  // namespace game
