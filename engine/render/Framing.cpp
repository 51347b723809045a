#include "engine/render/Framing.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Where a ray from the eye meets the floor (y = 0), if it goes down.
bool Ground(const Vector3& eye, const Vector3& direction, Vector3& hit) {
    if (direction.y > -1e-3f) return false;
    hit = eye + direction * (-eye.y / direction.y);
    return true;
}

}  // namespace

FloorBounds HospitalFloor(const DrawList& list) {
    FloorBounds bounds;
    for (const MeshItem& item : list.opaque) {
        if (item.primitive != PrimitiveType::Plane || !item.object) continue;
        const Transform* parent = item.object->transform()->parent();
        const std::string& name = item.object->name;
        if (!parent || parent->gameObject()->name != "Floors" || name.find("Floor") == std::string::npos) continue;
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const Vector3 p = item.model.MultiplyPoint3x4(Vector3(x, 0.0f, z));
                bounds.min = bounds.any ? Vector3::Min(bounds.min, p) : p;
                bounds.max = bounds.any ? Vector3::Max(bounds.max, p) : p;
                bounds.any = true;
            }
    }
    return bounds;
}

Vector3 PictureFraming::Update(const Camera& camera, const FloorBounds& floor, float deltaTime) {
    const float dt = std::clamp(deltaTime, 0.0f, 0.1f);
    const CameraBrain* brain = camera.GetComponent<CameraBrain>();
    const VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    const Transform* target = live ? live->Follow.get() : nullptr;
    const bool following = target && !brain->IsBlending() && target->gameObject()->CompareTag("Player");
    weight_ += ((following ? 1.0f : 0.0f) - weight_) * std::min(1.0f, dt * 6.0f);
    if (!following || !floor.any) {
        hasTarget_ = false;
        return offset();
    }

    // Lead: ahead of the way he faces, further the faster he walks.
    const Vector3 position = target->position();
    Vector3 velocity = hasTarget_ && dt > 0.0f ? (position - lastTarget_) / dt : Vector3::zero;
    velocity.y = 0.0f;
    if (velocity.magnitude() > 12.0f) velocity = Vector3::zero;  // a jump, not a walk
    lastTarget_ = position;
    hasTarget_ = true;
    Vector3 facing = target->forward();
    facing.y = 0.0f;
    facing = facing.magnitude() > 1e-3f ? facing.normalized() : Vector3::zero;
    Vector3 wanted = facing * 1.2f + velocity * 0.45f;
    if (wanted.magnitude() > 2.5f) wanted = wanted.normalized() * 2.5f;
    lead_ = lead_ + (wanted - lead_) * std::min(1.0f, dt * 2.0f);

    // Keep the floor in the picture: the bottom edge of the view no further out than a little past
    // the floor's near edge, the sides likewise.
    const Vector3 eye = camera.transform()->position() + lead_;
    const float halfV = std::tan(camera.fieldOfView * 0.5f * kPi / 180.0f), halfH = halfV * camera.aspect();
    const Transform& view = *camera.transform();
    Vector3 shift = lead_;
    Vector3 bottom, centre;
    const Vector3 down = (view.forward() - view.up() * halfV).normalized();
    constexpr float kMargin = 0.8f;
    // (The far edge is left alone: the picture's top sees far across the ground at this slant, and
    // pulling the view back for it would bare the ground near the camera instead.)
    if (Ground(eye, down, bottom) && bottom.z < floor.min.z - kMargin) shift.z += std::min(4.0f, floor.min.z - kMargin - bottom.z);
    if (Ground(eye, view.forward(), centre)) {
        const float half = Vector3::Distance(eye, centre) * halfH;
        if (centre.x - half < floor.min.x - kMargin) shift.x += std::min(3.0f, floor.min.x - kMargin - (centre.x - half));
        else if (centre.x + half > floor.max.x + kMargin) shift.x -= std::min(3.0f, centre.x + half - floor.max.x - kMargin);
    }
    shift.y = 0.0f;
    offset_ = offset_ + (shift - offset_) * std::min(1.0f, dt * 4.0f);
    return offset();
}

}  // namespace engine
