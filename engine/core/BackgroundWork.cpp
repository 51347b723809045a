/*
 * Counts pieces of work in flight under one mutex and wakes waiters through a condition variable
 * each time one is reported finished.
 */
#include "engine/core/BackgroundWork.h"

#include <condition_variable>
#include <mutex>

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int pending = 0;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void BackgroundWork::Started() {
    std::lock_guard<std::mutex> lock(S().mutex);
    ++S().pending;
}

void BackgroundWork::Finished() {
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        // A surplus call at zero is ignored; a negative count would keep WaitUntilIdle's test for
        // zero from holding.
        if (S().pending > 0) --S().pending;
    }
    S().idle.notify_all();
}

int BackgroundWork::Pending() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().pending;
}

bool BackgroundWork::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(S().mutex);
    return S().idle.wait_for(lock, limit, [] { return S().pending == 0; });
}

}  // namespace engine
