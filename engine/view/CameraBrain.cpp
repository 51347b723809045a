/*
 * Drives the real camera from the highest-priority virtual camera. OnEnable lists the brain and
 * registers one shared frame callback, which steps the listed brains after LateUpdate.
 * ManualUpdate picks the camera, starts or advances a blend, writes the pose through Apply and
 * announces a change last, so listeners find the new pose and live camera in place. The blend
 * state lives in the brain between steps, while the target is read afresh on each, so a blend
 * follows a moving virtual camera.
 */
#include "engine/view/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/view/Camera.h"

namespace engine {

namespace {
std::vector<Ref<CameraBrain>>& Enabled() {
    static std::vector<Ref<CameraBrain>> brains;
    return brains;
}

// Registered the first time a brain is enabled; systems outlive ResetRuntime, so once is enough.
void EnsureSystem() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    FrameLoop::Get().Register(FramePhase::AfterLateUpdate, "CameraBrain", [] {
        // A brain's listeners may enable or disable brains: walk a copy, whose storage is kept.
        static std::vector<Ref<CameraBrain>> spare;
        std::vector<Ref<CameraBrain>> brains = std::move(spare);
        brains.assign(Enabled().begin(), Enabled().end());
        for (const Ref<CameraBrain>& ref : brains) {
            CameraBrain* brain = ref.get();
            // An earlier brain's listeners may have destroyed or disabled this one since the copy
            // was taken.
            if (!brain || !brain->isActiveAndEnabled()) continue;
            World::Guard(*brain, "ManualUpdate", [brain] {
                brain->ManualUpdate(brain->ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime);
            });
        }
        spare = std::move(brains);
    });
}
}  // namespace

void CameraBrain::Fields(FieldVisitor& v) {
    v("blendStyle", blendStyle);
    v("blendTime", blendTime);
    v("ignoreTimeScale", ignoreTimeScale);
    v("onCameraActivated", onCameraActivated);
}

void CameraBrain::OnEnable() {
    EnsureSystem();
    Enabled().push_back(Ref<CameraBrain>(this));
}

void CameraBrain::OnDisable() {
    // Entries whose brain is already gone are swept out along with this one.
    std::erase_if(Enabled(), [this](const Ref<CameraBrain>& b) { return b.get() == this || !b; });
}

int CameraBrain::AddLiveChangedListener(LiveChanged listener) {
    const int token = nextListenerToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void CameraBrain::RemoveLiveChangedListener(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

CameraBrain::Pose CameraBrain::CurrentPose() const {
    Pose pose{transform()->position(), transform()->rotation(), 0.0f};
    if (const Camera* camera = GetComponent<Camera>()) pose.fieldOfView = camera->fieldOfView;
    return pose;
}

void CameraBrain::Apply(const Pose& pose) {
    transform()->SetPositionAndRotation(pose.position, pose.rotation);
    if (pose.fieldOfView > 0.0f)
        if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = pose.fieldOfView;
}

float CameraBrain::Ease(float u) const {
    if (blendStyle == CameraBlendStyle::Linear) return u;
    // With blendTime 2, 0.5 seconds in gives u = 0.25 and 0.0625 * 2.5 = 0.156, behind the linear
    // 0.25; both meet at 0.5.
    return u * u * (3.0f - 2.0f * u);  // smooth start and end
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* best = VirtualCamera::HighestPriority();
    VirtualCamera* previous = live_.get();
    // A destroyed live camera leaves live_ reading null, so with no successor best equals
    // previous; hadLive_ still reveals that change to none.
    const bool changed = best != previous || (!best && hadLive_);
    if (best != previous) {
        const bool canBlend = hadLive_ && best && blendStyle != CameraBlendStyle::Cut && blendTime > 0.0f;
        blending_ = canBlend;
        if (canBlend) {
            // Must be read before Apply overwrites the transform and lens.
            blendFrom_ = CurrentPose();
            blendElapsed_ = 0.0f;
            // Copied so that editing blendTime mid-blend does not make the camera jump; canBlend
            // has made sure it is above 0, as the division below needs.
            blendDuration_ = blendTime;
        }
        live_ = Ref<VirtualCamera>(best);
    }
    hadLive_ = best != nullptr;

    if (best) {
        const VirtualCamera::State target = best->CurrentState();
        Pose pose{target.position, target.rotation, target.fieldOfView};
        if (blending_) {
            blendElapsed_ += std::max(deltaTime, 0.0f);
            const float u = Mathf::Clamp01(blendElapsed_ / blendDuration_);
            const float e = Ease(u);
            pose.position = Vector3::LerpUnclamped(blendFrom_.position, target.position, e);
            pose.rotation = Quaternion::Slerp(blendFrom_.rotation, target.rotation, e);
            // A lens of 0 or less means none given, so it is not mixed in: blending 60 toward 0
            // would narrow the view.
            if (blendFrom_.fieldOfView > 0.0f && target.fieldOfView > 0.0f)
                pose.fieldOfView = Mathf::LerpUnclamped(blendFrom_.fieldOfView, target.fieldOfView, e);
            if (u >= 1.0f) blending_ = false;
        }
        Apply(pose);
    } else {
        blending_ = false;
    }
    if (changed) AnnounceChange(best, previous);
}

void CameraBrain::AnnounceChange(VirtualCamera* incoming, VirtualCamera* outgoing) {
    // A listener may destroy either camera; the references then hand null to the later listeners
    // instead of a dangling pointer.
    const Ref<VirtualCamera> in(incoming), out(outgoing);
    // A listener may add or remove listeners; the ones present now are told.
    const auto listeners = listeners_;
    for (const auto& entry : listeners) {
        const auto& listener = entry.second;  // a named reference: lambdas of older compilers cannot capture bindings
        World::Guard(*this, "LiveChanged", [&] { listener(in.get(), out.get()); });
    }
    World::Guard(*this, "onCameraActivated", [this] { onCameraActivated.Invoke(); });
}

}  // namespace engine
