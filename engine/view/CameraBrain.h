#pragma once
// The brain on the scene camera. After LateUpdate, every frame, it makes the enabled virtual camera
// of highest priority live (ties: the one enabled most recently) and places its own object, and the
// lens of a Camera beside it, where the live virtual camera says. When the live camera changes from
// one to another it blends over `blendTime` seconds; the first live camera, and a change with the Cut
// style or no blend time, cuts at once. A blend starts from wherever the camera is at that moment, so
// a change in the middle of a blend carries on smoothly. With no virtual camera live the camera is
// left where it is.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Methods.h"
#include "engine/view/VirtualCamera.h"

namespace engine {

enum class CameraBlendStyle { Cut = 0, EaseInOut = 1, Linear = 2 };

class CameraBrain final : public Component {
    ENGINE_TYPE(CameraBrain)
public:
    // Scene-set.
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
    float blendTime = 2.0f;          // seconds
    bool ignoreTimeScale = false;    // blend on the real clock instead of the scaled one
    EventList onCameraActivated;     // scene calls made each time the live camera changes

    // The live virtual camera (during a blend: the one blended to); null when none is live.
    VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
    bool IsBlending() const { return blending_; }
    bool IsLive(const VirtualCamera& camera) const { return live_.get() == &camera; }

    // Told each time the live camera changes: (new live camera, the one before), either may be null.
    using LiveChanged = std::function<void(VirtualCamera* incoming, VirtualCamera* outgoing)>;
    int AddLiveChangedListener(LiveChanged listener);
    void RemoveLiveChangedListener(int token);

    // One step of the brain; the frame loop calls it with the frame's time.
    void ManualUpdate(float deltaTime);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        float fieldOfView = 0.0f;
    };
    Pose CurrentPose() const;
    void Apply(const Pose& pose);
    float Ease(float u) const;
    void AnnounceChange(VirtualCamera* incoming, VirtualCamera* outgoing);

    Ref<VirtualCamera> live_;
    bool hadLive_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    Pose blendFrom_;
    std::vector<std::pair<int, LiveChanged>> listeners_;
    int nextListenerToken_ = 1;
};

}  // namespace engine
