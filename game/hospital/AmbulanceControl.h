#pragma once
// One pooled ambulance: drives its Bezier paths one after the other. On the arrival path it speeds up to
// MAX_SPEED and brakes over the last 20 m (never below 5 m/s), stops at the bay and tells the emergency
// room; sent on, it drives the departure path and returns to its pool at the end.
#include <vector>

#include "engine/path/PathCreator.h"
#include "engine/scene/GameObject.h"

namespace game {

enum class AmbulancePhase { Pooled, Arriving, Waiting, Leaving };
const char* AmbulancePhaseName(AmbulancePhase phase);

class AmbulanceControl : public engine::Component {
    ENGINE_TYPE(AmbulanceControl)
public:
    static constexpr float MIN_SPEED = 5.0f;
    static constexpr float BRAKING_DISTANCE = 20.0f;
    static constexpr float STOP_DISTANCE = 0.1f;
    static constexpr float FIRST_SPEED_FRACTION = 0.9f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    // On the arrival path, driving and accelerating.
    void InitAmbulance();
    // As InitAmbulance, but part-way along the arrival path (at the point closest to `firstSpawnPoint`) and
    // already at 90 % of top speed.
    void InitAmbulanceFirst(engine::Transform* firstSpawnPoint);
    void SetPaths(const std::vector<engine::Ref<engine::PathCreator>>& paths);
    // Drives on from the bay.
    void LeaveTheScene() { _isMoving = true; }

    AmbulancePhase Phase() const;
    int PathIndex() const { return _pathIndex; }
    float Speed() const { return _speed; }
    float DistanceTraveled() const { return _distanceTraveled; }
    bool IsMoving() const { return _isMoving; }
    bool IsAccelerating() const { return _isAccel; }
    float MaxSpeed() const { return MAX_SPEED; }

private:
    void Move();
    void Accelerate();
    engine::PathCreator* CurrentPath() const;
    void ArriveAtPathEnd(const engine::PathCreator& path);

    std::vector<engine::Ref<engine::PathCreator>> _paths;
    int _pathIndex = 0;
    float MAX_SPEED = 15.0f;
    float _acceleration = 5.0f;
    float _speed = 0.0f;
    float _distanceTraveled = 0.0f;
    bool _isMoving = false;
    bool _isAccel = false;
};

}  // namespace game
