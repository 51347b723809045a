#pragma once
// A virtual camera: a candidate view with an integer priority. It moves nothing by itself; the
// CameraBrain on the scene camera makes the enabled one of highest priority live and places the real
// camera where that one says.
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class VirtualCamera final : public Component {
    ENGINE_TYPE(VirtualCamera)
public:
    // Scene-set, and changed by camera shots at run time.
    int Priority = 10;
    Ref<Transform> Follow;    // when set: placed at the target plus `offset`
    Ref<Transform> LookAt;    // when set: turned toward this target
    Vector3 offset;           // follow offset, in the virtual camera's own orientation
    float fieldOfView = 60.0f;  // the lens it gives the real camera; 0 or less keeps the camera's own

    // Where the real camera goes while this one is live.
    struct State {
        Vector3 position;
        Quaternion rotation;
        float fieldOfView = 0.0f;  // 0 or less: no lens change
    };
    State CurrentState() const;

    // Counts enablings: of two cameras of equal priority the one with the higher stamp wins.
    unsigned activationStamp() const { return activationStamp_; }
    // Wins ties again without being disabled and enabled.
    void MoveToTopOfPrioritySubqueue();

    // Every enabled virtual camera on an active object, in the order they were enabled.
    static std::vector<VirtualCamera*> ActiveCameras();
    // The live choice: highest priority, ties to the one enabled most recently; null when none.
    static VirtualCamera* HighestPriority();

    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned activationStamp_ = 0;
};

}  // namespace engine
