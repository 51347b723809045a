/*
 * Keeps a list of enabled virtual cameras and picks the one to go live. Enabling a camera adds it
 * to the list and gives it a fresh stamp from a shared counter; the choice compares priority first
 * and stamp second. CurrentState works out the wanted view on demand from the transforms, without
 * moving anything.
 */
#include "engine/view/VirtualCamera.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
std::vector<Ref<VirtualCamera>>& Enabled() {
    static std::vector<Ref<VirtualCamera>> cameras;
    return cameras;
}
unsigned& NextStamp() {
    static unsigned stamp = 0;
    return stamp;
}
}  // namespace

void VirtualCamera::Fields(FieldVisitor& v) {
    v("Priority", Priority);
    v("Follow", Follow);
    v("LookAt", LookAt);
    v("offset", offset);
    v("fieldOfView", fieldOfView);
}

void VirtualCamera::Methods(MethodTable& m) {
    m.Add("MoveToTopOfPrioritySubqueue", &VirtualCamera::MoveToTopOfPrioritySubqueue);
}

void VirtualCamera::OnEnable() {
    // The counter is raised before use, so the first stamp is 1 and 0 marks a camera that was
    // never enabled.
    activationStamp_ = ++NextStamp();
    Enabled().push_back(Ref<VirtualCamera>(this));
}

void VirtualCamera::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<VirtualCamera>& c) { return c.get() == this || !c; });
}

// Only the stamp changes; the place in the enabled list, and so the order of ActiveCameras, stays
// the same.
void VirtualCamera::MoveToTopOfPrioritySubqueue() { activationStamp_ = ++NextStamp(); }

std::vector<VirtualCamera*> VirtualCamera::ActiveCameras() {
    std::vector<VirtualCamera*> found;
    for (const Ref<VirtualCamera>& c : Enabled())
        if (VirtualCamera* camera = c.get(); camera && camera->isActiveAndEnabled()) found.push_back(camera);
    return found;
}

VirtualCamera* VirtualCamera::HighestPriority() {
    VirtualCamera* best = nullptr;
    // Walks the enabled list itself: this runs every frame and must not build a list.
    for (const Ref<VirtualCamera>& c : Enabled()) {
        VirtualCamera* camera = c.get();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        // With priority and stamp of 10/3, 10/5 and 5/9, the second wins: a newer stamp never
        // beats a higher priority.
        if (!best || camera->Priority > best->Priority ||
            (camera->Priority == best->Priority && camera->activationStamp_ > best->activationStamp_))
            best = camera;
    }
    return best;
}

VirtualCamera::State VirtualCamera::CurrentState() const {
    State state;
    const Quaternion ownRotation = transform()->rotation();
    state.position = transform()->position();
    // The offset turns with this camera, not with the target: facing backwards (180 degrees about
    // y), an offset of (0, 2, -5) lands at the target plus (0, 2, 5).
    if (Transform* target = Follow.get()) state.position = target->position() + ownRotation * offset;
    state.rotation = ownRotation;
    if (Transform* target = LookAt.get()) {
        // Measured from the followed position, so the position must be settled before the aim.
        const Vector3 toTarget = target->position() - state.position;
        // Standing on the target gives no direction to look in; keep the own rotation then.
        if (toTarget.sqrMagnitude() > Vector3::kEpsilon * Vector3::kEpsilon)
            state.rotation = Quaternion::LookRotation(toTarget, ownRotation * Vector3::up);
    }
    state.fieldOfView = fieldOfView;
    return state;
}

}  // namespace engine
