#include "engine/render/Framing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"

namespace engine {

namespace {

// Where the ray through a point of the picture (viewport units, 0 to 1 from the lower left) meets the
// floor (y = 0), if it goes down to it.
bool GroundAt(const Camera& camera, float column, float row, Vector3& hit) {
    const Vector3 a = camera.ViewportToWorldPoint(Vector3(column, row, camera.nearClipPlane));
    const Vector3 b = camera.ViewportToWorldPoint(Vector3(column, row, camera.nearClipPlane + 1.0f));
    const Vector3 direction = b - a;
    if (direction.y > -1e-3f || a.y <= 0.0f) return false;
    hit = a + direction * (-a.y / direction.y);
    return true;
}

// The floor's extent along a direction on the ground.
std::pair<float, float> Extent(const FloorBounds& floor, const Vector3& direction) {
    float low = 0.0f, high = 0.0f;
    bool first = true;
    for (float x : {floor.min.x, floor.max.x})
        for (float z : {floor.min.z, floor.max.z}) {
            const float a = Vector3::Dot(Vector3(x, 0.0f, z), direction);
            low = first ? a : std::min(low, a);
            high = first ? a : std::max(high, a);
            first = false;
        }
    return {low, high};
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

    // The picture's rows meet the floor at fixed distances ahead of the eye, wherever it stands on
    // the floor: measure them once from the camera, then fit the eye's place along the ground.
    const Vector3 from = camera.transform()->position();
    Vector3 ahead = camera.transform()->forward(), side = camera.transform()->right();
    ahead.y = side.y = 0.0f;
    if (ahead.magnitude() < 1e-3f || side.magnitude() < 1e-3f) return offset();  // looking straight down or along
    ahead = ahead.normalized();
    side = side.normalized();
    auto reach = [&](float column, float row, float& along, float& across) {
        Vector3 hit;
        if (!GroundAt(camera, column, row, hit)) return false;
        along = Vector3::Dot(hit - from, ahead);
        across = Vector3::Dot(hit - from, side);
        return true;
    };
    const auto [floorNear, floorFar] = Extent(floor, ahead);
    const auto [floorLeft, floorRight] = Extent(floor, side);

    const Vector3 eye = from + lead_;
    float along = Vector3::Dot(eye, ahead), across = Vector3::Dot(eye, side), unused = 0.0f;
    // Along the view: the floor's edges at the picture's bottom and top where it is deep enough; if
    // not, its near edge wins, as ground there takes far more of the picture than beyond the far one.
    float near = 0.0f, far = 0.0f;
    const bool seesNear = reach(0.5f, kFloorNearRow, near, unused), seesFar = reach(0.5f, kFloorFarRow, far, unused);
    if (seesFar) along = std::min(along, floorFar - far);
    if (seesNear) along = std::max(along, floorNear - near);
    // Across: the floor's sides at the picture's sides up to where the player may stand at the
    // highest (the view widens further up), or its middle there if the floor is narrower.
    float half = 0.0f, wide = 0.0f;
    if (reach(1.0f, 0.5f, unused, half) && reach(1.0f, kPlayerHighRow, unused, wide) && wide > 0.0f) {
        if (floorRight - floorLeft < 2.0f * wide) across = (floorLeft + floorRight) * 0.5f;
        else across = std::clamp(across, floorLeft + wide, floorRight - wide);
    }
    // Whatever the floor asks, the player stays well inside the picture.
    const float player = Vector3::Dot(position, ahead), playerAcross = Vector3::Dot(position, side);
    float low = 0.0f, high = 0.0f;
    if (reach(0.5f, kPlayerLowRow, low, unused) && reach(0.5f, kPlayerHighRow, high, unused))
        along = std::clamp(along, player - high, player - low);
    if (half > 0.0f) across = std::clamp(across, playerAcross - 0.6f * half, playerAcross + 0.6f * half);

    Vector3 shift = ahead * (along - Vector3::Dot(from, ahead)) + side * (across - Vector3::Dot(from, side));
    shift.y = 0.0f;
    offset_ = offset_ + (shift - offset_) * std::min(1.0f, dt * 4.0f);
    return offset();
}

}  // namespace engine
