#pragma once
// Work on other threads whose answer the frames poll for (a dependency check, say). The windowed host
// lets its frames run on meanwhile, as a phone would. The headless host simulates its frames far faster
// than real time, so after each frame it waits until such work is back: the answer is then seen in the
// next frame, and a run does not depend on how quickly the threads happened to run.
//
// Work that only delivers in the background, with no frame waiting on it, does not register here.
#include <chrono>

namespace engine {

class BackgroundWork {
public:
    // One piece of work has started; call Finished exactly once when its answer is in place.
    static void Started();
    static void Finished();
    static int Pending();
    // Waits until nothing is pending or the limit has passed; true when nothing is pending.
    static bool WaitUntilIdle(std::chrono::milliseconds limit);
};

}  // namespace engine
