/*
 * Moves its own object either in a coroutine flight to a slot or in a tweened jump to a point. The
 * tween handle belongs to the jump alone.
 */
#include "game/player/StackObject.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/player/CustomLerp.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kFlightTime = 0.2f;
constexpr float kFlightLift = 2.0f;
constexpr float kJumpPower = 2.0f;
}  // namespace

void StackObject::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_objType", _objType);
}

void StackObject::TriggerMoveToPlayer(engine::Transform* slot, std::function<void()> callback) {
    // A jump still running would write to the same transform as the flight, so it is ended first,
    // even when there is no slot to fly to.
    if (_tween.IsActive()) _tween.Kill(false);
    if (!slot) return;
    StartCoroutine(MoveToPlayer(slot, std::move(callback)));
}

engine::Routine StackObject::MoveToPlayer(engine::Ref<engine::Transform> slot, std::function<void()> callback) {
    float elapsed = 0.0f;
    const Vector3 start = transform()->position();
    const Vector3 m = CustomLerp::GetMidPoint(start, slot->position(), kFlightLift);
    const Quaternion startRotation = transform()->rotation();
    while (elapsed < kFlightTime) {
        // The slot can be destroyed during a wait; the flight then stops where it is and the
        // callback is not run.
        if (!slot) co_return;
        const float u = elapsed / kFlightTime;
        transform()->SetPosition(CustomLerp::QuadraticLerp(start, m, slot->position(), u));
        transform()->SetRotation(Quaternion::Lerp(startRotation, slot->rotation(), u));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    if (!slot) co_return;
    // The last u in the loop is below 1, so the exact pose is written here.
    transform()->SetPositionAndRotation(slot->position(), slot->rotation());
    if (callback) callback();
}

void StackObject::JumpOut(Vector3 slotPos, float duration) {
    _tween = engine::Tween::Jump(transform(), slotPos, kJumpPower, 1, duration, false);
    _tween.SetEase(engine::Ease::OutQuad);
}

}  // namespace game
