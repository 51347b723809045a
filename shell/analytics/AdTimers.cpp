/*
 * Measures run time per key by adding up the stretches between start or resume and pause or stop,
 * each read from the injected clock.
 */
#include "shell/analytics/AdTimers.h"

namespace shell {

void AdTimers::Start(const std::string& key) { timers_[key] = Timer{{}, clock_(), true}; }

void AdTimers::Pause(const std::string& key) {
    auto it = timers_.find(key);
    if (it == timers_.end() || !it->second.running) return;
    it->second.banked += clock_() - it->second.since;
    it->second.running = false;
}

void AdTimers::Resume(const std::string& key) {
    auto it = timers_.find(key);
    if (it == timers_.end() || it->second.running) return;
    it->second.since = clock_();
    it->second.running = true;
}

std::int64_t AdTimers::Stop(const std::string& key) {
    auto it = timers_.find(key);
    if (it == timers_.end()) return 0;
    // The stretches are added before truncation: 1.6 s and 1.7 s give 3 seconds, not 2.
    auto ran = it->second.banked;
    if (it->second.running) ran += clock_() - it->second.since;
    timers_.erase(it);
    return std::chrono::duration_cast<std::chrono::seconds>(ran).count();
}

}  // namespace shell
