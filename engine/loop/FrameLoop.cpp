/*
 * Drives the program one frame at a time: Step advances the clocks, runs the fixed physics steps
 * that the accumulated scaled time allows, then calls the world, the routines and the registered
 * systems in a set order. Time left over from the physics steps carries into the next frame.
 * Register and Unregister swap in a new list for a phase, while Run walks the list it fetched at
 * its start.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {

FrameLoop& FrameLoop::Get() {
    static FrameLoop loop;
    return loop;
}

int FrameLoop::Register(FramePhase phase, std::string name, std::function<void()> work, int order) {
    int token = nextToken_++;
    std::shared_ptr<const SystemList>& current = phases_[static_cast<size_t>(phase)];
    auto systems = current ? std::make_shared<SystemList>(*current) : std::make_shared<SystemList>();
    systems->push_back({token, phase, std::move(name), std::move(work), order});
    // The sort is stable, so systems of equal order run in the order they were registered.
    std::stable_sort(systems->begin(), systems->end(),
                     [](const System& a, const System& b) { return a.order < b.order; });
    current = std::move(systems);
    return token;
}

// A pass already under way keeps its old list, so a system removed during it may still be called
// later in that pass; what its work captures must live that long.
void FrameLoop::Unregister(int token) {
    for (std::shared_ptr<const SystemList>& current : phases_) {
        if (!current) continue;
        auto found =
            std::find_if(current->begin(), current->end(), [token](const System& s) { return s.token == token; });
        if (found == current->end()) continue;
        auto systems = std::make_shared<SystemList>(*current);
        systems->erase(systems->begin() + (found - current->begin()));
        current = std::move(systems);
    }
}

void FrameLoop::Run(FramePhase phase) {
    // Holding the list keeps it whole while a system registers or unregisters others.
    const std::shared_ptr<const SystemList> systems = phases_[static_cast<size_t>(phase)];
    if (!systems) return;
    for (const System& system : *systems) {
        // A std::exception is logged under the system's name and the systems after it still run.
        try {
            system.work();
        } catch (const std::exception& e) {
            Debug::LogException(system.name + ": " + e.what());
        }
    }
}

void FrameLoop::ResetClock() {
    Time::Reset();
    accumulator_ = 0.0;
    lastPhysicsSteps_ = 0;
}

void FrameLoop::Step(float unscaledDeltaTime) {
    World& world = World::Get();
    RoutineScheduler& routines = RoutineScheduler::Main();

    // Clocks for this frame.
    const float scaled = unscaledDeltaTime * Time::timeScale;
    Time::frameCount += 1;
    Time::unscaledDeltaTime = unscaledDeltaTime;
    Time::deltaTime = scaled;
    // Time is summed in double and narrowed to float afterwards, so float rounding does not pile
    // up over a long run.
    Time::unscaledTimeAsDouble += unscaledDeltaTime;
    Time::timeAsDouble += scaled;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::realtimeSinceStartupAsDouble = Time::unscaledTimeAsDouble;
    Time::realtimeSinceStartup = Time::unscaledTime;

    // 1. Input.
    Input::BeginFrame();

    // 2. Physics steps.
    accumulator_ += scaled;
    lastPhysicsSteps_ = 0;
    const double step = Time::fixedDeltaTime;
    // The 1e-9 lets a sum that rounding left just short count as a full step. With a step of 0.02
    // and an empty accumulator, a frame of 0.05 runs two steps and keeps 0.01.
    while (step > 0.0 && accumulator_ + 1e-9 >= step && lastPhysicsSteps_ < maxPhysicsStepsPerFrame) {
        accumulator_ -= step;
        ++lastPhysicsSteps_;
        Time::inFixedTimeStep = true;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::deltaTime = Time::fixedDeltaTime;  // what FixedUpdate reads, as the engine does
        world.RunStarts();
        world.RunFixedUpdate();
        Run(FramePhase::PhysicsStep);
        routines.ResumeFixedUpdateWaits();
        // Puts the frame's own delta back, since Update and everything after it read the same
        // field.
        Time::deltaTime = scaled;
        Time::inFixedTimeStep = false;
    }
    // At the limit the backlog is cut to one step: with steps of 0.02, a 2 second frame runs 64
    // steps (1.28 s) and keeps 0.02 of the 0.72 left.
    if (lastPhysicsSteps_ == maxPhysicsStepsPerFrame) accumulator_ = std::min(accumulator_, step);

    // 3. Start and Update.
    world.RunStarts();
    world.RunUpdate();

    // 4. Routines.
    routines.ResumeFrameWaits();

    // 5. Navigation and animation.
    Run(FramePhase::AfterUpdate);

    // 6. LateUpdate and cameras.
    world.RunLateUpdate();
    Run(FramePhase::AfterLateUpdate);

    // 7. Render and end of frame.
    Run(FramePhase::Render);
    routines.ResumeEndOfFrameWaits();

    // 8. Free what was destroyed; load a requested scene.
    world.FlushDestroyed();
    SceneManager::ProcessPendingLoad();
}

}  // namespace engine
