/*
 * Forwards the engine's frame hooks to three static callback lists and hands routines to the one
 * live instance. Awake() claims api_ and OnDestroy() gives it up. The lists are static, so
 * registrations outlast any single instance.
 */
#include "kit/update/KSystem.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace kit {

KCallbackList KSystem::onUpdate;
KCallbackList KSystem::onLateFrame;
KCallbackList KSystem::onPhysicsStep;
KSystem* KSystem::api_ = nullptr;

namespace {
constexpr const char* kNoInstance = "KSystem instance not found: the routine is not started!";
}

void KSystem::Awake() {
    // The first live instance wins. A later one returns before it claims api_ or is made to
    // survive scene loads.
    if (api() && api() != this) {
        engine::Debug::LogWarning("Multiple KSystem instance exist!");
        Destroy(this);
        return;
    }
    api_ = this;
    DontDestroyOnLoad(gameObject());
}

void KSystem::Update() {
    if (!onUpdate.empty()) onUpdate.Invoke();
}

void KSystem::LateUpdate() {
    if (!onLateFrame.empty()) onLateFrame.Invoke();
}

void KSystem::FixedUpdate() {
    if (!onPhysicsStep.empty()) onPhysicsStep.Invoke();
}

void KSystem::OnDestroy() {
    // A rejected duplicate ends up here too, and must not clear the pointer to the instance in
    // charge.
    if (api_ == this) api_ = nullptr;
}

engine::RoutineHandle KSystem::StartRoutine(engine::Routine routine) {
    if (!api()) {
        engine::Debug::LogWarning(kNoInstance);
        return {};
    }
    return api()->StartCoroutine(std::move(routine));
}

engine::RoutineHandle KSystem::StartRoutine(const std::string& routineName, engine::Routine routine) {
    if (!api()) {
        engine::Debug::LogWarning(kNoInstance);
        return {};
    }
    return api()->StartCoroutine(routineName, std::move(routine));
}

void KSystem::StopRoutine(const engine::RoutineHandle& handle) {
    if (api()) api()->StopCoroutine(handle);
}

void KSystem::StopRoutine(const std::string& routineName) {
    if (api()) api()->StopCoroutine(routineName);
}

}  // namespace kit
