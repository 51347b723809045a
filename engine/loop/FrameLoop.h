#pragma once
// The frame: the one place that knows the order in which everything advances.
//
//  1. Input is sampled (keys down/up this frame, the joystick).
//  2. Physics: while the accumulator holds a fixed step of scaled time: pending Starts, FixedUpdate of
//     every component, the PhysicsStep systems (the physics world and its trigger hooks), then routines
//     waiting for the physics step.
//  3. Start of components that have not started, then Update of every component.
//  4. Routines: each running routine resumes once, after its wait is over.
//  5. AfterUpdate systems: navigation agents and animation controllers advance; animation events fire.
//  6. LateUpdate, then the AfterLateUpdate systems (the camera brain picks the live camera).
//  7. Render systems (windowed host only), then routines waiting for the end of the frame.
//  8. Objects destroyed this frame are freed; a requested scene load happens.
//
// Platform pieces register their work for a phase; components never see this class.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FramePhase { PhysicsStep, AfterUpdate, AfterLateUpdate, Render };

class FrameLoop {
public:
    static FrameLoop& Get();

    // Lower order runs first within a phase. Returns a token for Unregister.
    int Register(FramePhase phase, std::string name, std::function<void()> work, int order = 0);
    void Unregister(int token);

    // Runs one frame that lasted `unscaledDeltaTime` seconds of real (or simulated) time.
    void Step(float unscaledDeltaTime);
    // Resets the clocks and the physics accumulator; registered systems stay.
    void ResetClock();
    // How many physics steps the last frame ran.
    int lastPhysicsSteps() const { return lastPhysicsSteps_; }
    // At most this many physics steps in one frame, so a long frame cannot snowball.
    int maxPhysicsStepsPerFrame = 64;

private:
    struct System {
        int token;
        FramePhase phase;
        std::string name;
        std::function<void()> work;
        int order;
    };
    using SystemList = std::vector<System>;
    static constexpr size_t kPhaseCount = static_cast<size_t>(FramePhase::Render) + 1;
    void Run(FramePhase phase);

    // Each phase's systems in running order. Registering replaces the list instead of changing it, so a
    // pass keeps walking the list it started with without copying it every frame.
    std::array<std::shared_ptr<const SystemList>, kPhaseCount> phases_;
    int nextToken_ = 1;
    double accumulator_ = 0.0;
    int lastPhysicsSteps_ = 0;
};

}  // namespace engine
