/*
 * Moves an ambulance along its current path by distance travelled, adjusting speed each frame and
 * placing it from the path's point and rotation. Reaching an end either advances to the next path
 * and reports to ERManager, or gives the object back to the pool. The path index and the moving
 * flag together carry the whole state, and Phase is derived from them.
 */
#include "game/hospital/AmbulanceControl.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/ERManager.h"

namespace game {

const char* AmbulancePhaseName(AmbulancePhase phase) {
    switch (phase) {
        case AmbulancePhase::Pooled: return "pooled";
        case AmbulancePhase::Arriving: return "arriving";
        case AmbulancePhase::Waiting: return "waiting";
        case AmbulancePhase::Leaving: return "leaving";
    }
    return "pooled";
}

void AmbulanceControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("MAX_SPEED", MAX_SPEED);
    v("_acceleration", _acceleration);
}

void AmbulanceControl::Awake() {
    if (MAX_SPEED < MIN_SPEED)
        engine::Debug::LogWarning("AmbulanceControl on '" + gameObject()->name + "': MAX_SPEED " +
                                  std::to_string(MAX_SPEED) + " is below the least speed of " +
                                  std::to_string(MIN_SPEED) + " m/s; the ambulance drives at MAX_SPEED");
}

// Leaves speed and distance alone: ArriveAtPathEnd has zeroed both at the end of the previous
// drive.
void AmbulanceControl::InitAmbulance() {
    _pathIndex = 0;
    _isMoving = true;
    _isAccel = true;
}

// SetPaths must have run before this, or there is no path on which to find the starting distance.
void AmbulanceControl::InitAmbulanceFirst(engine::Transform* firstSpawnPoint) {
    InitAmbulance();
    const engine::PathCreator* path = CurrentPath();
    if (path && firstSpawnPoint) {
        _distanceTraveled = path->GetClosestDistanceAlongPath(firstSpawnPoint->position());
    } else if (!firstSpawnPoint) {
        engine::Debug::LogWarning("AmbulanceControl.InitAmbulanceFirst: no first spawn point; the ambulance "
                                  "starts where it last stopped on its path");
    }
    // With the default MAX_SPEED of 15 this is 13.5 m/s.
    _speed = FIRST_SPEED_FRACTION * MAX_SPEED;
}

void AmbulanceControl::SetPaths(const std::vector<engine::Ref<engine::PathCreator>>& paths) { _paths = paths; }

engine::PathCreator* AmbulanceControl::CurrentPath() const {
    if (_pathIndex < 0 || _pathIndex >= static_cast<int>(_paths.size())) return nullptr;
    return _paths[_pathIndex].get();
}

// Waiting needs an index above 0, which holds at the bay because ArriveAtPathEnd advances the
// index as it stops.
AmbulancePhase AmbulanceControl::Phase() const {
    if (!gameObject()->activeInHierarchy()) return AmbulancePhase::Pooled;
    if (_pathIndex == 0) return _isMoving ? AmbulancePhase::Arriving : AmbulancePhase::Pooled;
    return _isMoving ? AmbulancePhase::Leaving : AmbulancePhase::Waiting;
}

void AmbulanceControl::Update() {
    if (_isMoving) Move();
}

void AmbulanceControl::Accelerate() {
    const float dt = engine::Time::deltaTime;
    // Braking is half as strong as accelerating: at 5 m/s² and a frame of 0.02 s, speed gains 0.1
    // or loses 0.05.
    _speed += _isAccel ? _acceleration * dt : -0.5f * _acceleration * dt;
    // Never slower than the least speed, also while braking.
    _speed = engine::Mathf::Min(engine::Mathf::Max(_speed, MIN_SPEED), MAX_SPEED);
}

void AmbulanceControl::Move() {
    const engine::PathCreator* path = CurrentPath();
    if (!path) {
        engine::Debug::LogError("AmbulanceControl on '" + gameObject()->name + "': no path " +
                                std::to_string(_pathIndex) + " to drive; the ambulance stops");
        _isMoving = false;
        return;
    }
    Accelerate();
    _distanceTraveled += _speed * engine::Time::deltaTime;
    transform()->SetPositionAndRotation(
        path->GetPointAtDistance(_distanceTraveled, engine::EndOfPathInstruction::Stop),
        path->GetRotationAtDistance(_distanceTraveled, engine::EndOfPathInstruction::Stop));

    // Can be negative when a frame carries the ambulance past the end; that still counts as
    // arrived below.
    const float remaining = path->length() - _distanceTraveled;
    // Only the arrival path brakes; on later paths the ambulance keeps accelerating up to the cap.
    if (_pathIndex == 0 && remaining < BRAKING_DISTANCE) _isAccel = false;
    if (remaining < STOP_DISTANCE) ArriveAtPathEnd(*path);
}

void AmbulanceControl::ArriveAtPathEnd(const engine::PathCreator& path) {
    // Snaps onto the path, since the stop triggers up to STOP_DISTANCE before the end.
    transform()->SetPosition(path.GetClosestPointOnPath(transform()->position()));
    _isMoving = false;
    _speed = 0.0f;
    _distanceTraveled = 0.0f;
    // With two paths, index 0 goes on to the code below and index 1 ends the service here. The
    // index then stays put until the next InitAmbulance.
    if (_pathIndex >= static_cast<int>(_paths.size()) - 1) {
        if (PoolManager* pool = PoolManager::Instance()) {
            pool->ReturnObject(gameObject());
        } else {
            gameObject()->SetActive(false);
        }
        return;
    }
    _isAccel = true;
    // Advanced before the call to ERManager, so the ambulance already reads as Waiting when the
    // arrival is reported.
    _pathIndex += 1;
    if (ERManager* er = ERManager::Instance()) er->AmbulanceArrive();
}

}  // namespace game
