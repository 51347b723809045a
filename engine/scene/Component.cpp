/*
 * Decides when a component counts as active and passes changes of that state on to the world and
 * the routine scheduler. Switching the enabled flag reaches the world only while the object is
 * active in its hierarchy. Routines are started with the component as their owner, which is how
 * stopping by name or all at once finds them. A destroy request is queued with the world, not
 * carried out here.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// The scheduler holds this pointer as the owner, so its routines must end before the address goes
// stale.
Component::~Component() { RoutineScheduler::Main().StopAll(this); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}

bool Component::CompareTag(const std::string& tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (IsTransform() || enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored here, so isActiveAndEnabled reports it once the object becomes
    // active.
    if (!IsAlive() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    World& world = World::Get();
    if (enabled) world.ActivateComponent(*this);
    else world.DeactivateComponent(*this, false);
}

RoutineHandle Component::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartCoroutine(const std::string& name, Routine routine) {
    if (!IsAlive() || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive!");
        return {};
    }
    return RoutineScheduler::Main().Start(std::move(routine), this, name);
}

void Component::StopCoroutine(const RoutineHandle& handle) { RoutineScheduler::Main().Stop(handle); }
void Component::StopCoroutine(const std::string& name) { RoutineScheduler::Main().StopByName(this, name); }
void Component::StopAllCoroutines() { RoutineScheduler::Main().StopAll(this); }

void Component::OnDestroyRequested() {
    if (IsTransform()) {
        Debug::LogError("Destroying the Transform of '" + (gameObject_ ? gameObject_->name : std::string("?")) +
                        "' is not allowed; destroy the object instead.");
        return;
    }
    World::Get().QueueDestroy(*this);
}

}  // namespace engine
