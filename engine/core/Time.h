#pragma once
// Frame clocks. The frame loop is the only writer; everything else reads.
namespace engine {

class Time {
public:
    static float deltaTime;           // scaled duration of this frame
    static float unscaledDeltaTime;   // real duration of this frame
    static float time;                // scaled time at the start of this frame
    static float unscaledTime;        // real time at the start of this frame
    static float realtimeSinceStartup;
    static float fixedDeltaTime;      // scaled physics step (project settings)
    static float fixedTime;           // scaled time of the current physics step
    static float maximumDeltaTime;    // the windowed host caps a long real frame at this
    static float timeScale;
    static int frameCount;
    static int targetFrameRate;       // -1: as fast as the host can
    static bool inFixedTimeStep;      // true while FixedUpdate and the physics step run

    // Precise clocks the loop keeps so that long runs do not drift.
    static double timeAsDouble;
    static double unscaledTimeAsDouble;
    static double realtimeSinceStartupAsDouble;

    static void Reset();
};

}  // namespace engine
