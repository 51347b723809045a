#pragma once
// The one scene component that drives the kit: its frame, late-frame and physics-step hooks call the
// three static callback lists that the update queues, delayed calls and tweens hang off. It also runs
// routines for code that has no component of its own. Without a live KSystem none of that work runs.
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "kit/update/KCallbackList.h"

namespace kit {

class KSystem final : public engine::Component {
    ENGINE_TYPE(KSystem)
public:
    static KCallbackList onUpdate;
    static KCallbackList onLateFrame;
    static KCallbackList onPhysicsStep;

    // The live instance, or null (also from the moment it is destroyed).
    static KSystem* api() { return api_ && api_->IsAlive() ? api_ : nullptr; }

    // Runs a routine on the live instance. Without one it logs a warning and starts nothing.
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
    static engine::RoutineHandle StartRoutine(const std::string& routineName, engine::Routine routine);
    static void StopRoutine(const engine::RoutineHandle& handle);
    static void StopRoutine(const std::string& routineName);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    static KSystem* api_;
};

}  // namespace kit
