/*
 * Storage and start values of the clocks shared by the whole program; Reset repeats these values
 * by hand, so a default changed in one place must change in the other.
 */
#include "engine/core/Time.h"

namespace engine {

float Time::deltaTime = 0.0f;
float Time::unscaledDeltaTime = 0.0f;
float Time::time = 0.0f;
float Time::unscaledTime = 0.0f;
float Time::realtimeSinceStartup = 0.0f;
float Time::fixedDeltaTime = 0.02f;
float Time::fixedTime = 0.0f;
float Time::maximumDeltaTime = 0.3333333f;
float Time::timeScale = 1.0f;
int Time::frameCount = 0;
int Time::targetFrameRate = -1;
bool Time::inFixedTimeStep = false;
double Time::timeAsDouble = 0.0;
double Time::unscaledTimeAsDouble = 0.0;
double Time::realtimeSinceStartupAsDouble = 0.0;

// Restores settings such as timeScale and targetFrameRate along with the clocks, so custom values
// must be set after it.
void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 0.3333333f;
    timeScale = 1.0f;
    frameCount = 0;
    targetFrameRate = -1;
    inFixedTimeStep = false;
    timeAsDouble = unscaledTimeAsDouble = realtimeSinceStartupAsDouble = 0.0;
}

}  // namespace engine
