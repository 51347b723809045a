#pragma once
// The game-analytics ad timers: by key, started, paused while the app is away, resumed, and stopped
// with the whole seconds they ran. Frame thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace shell {

class AdTimers {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit AdTimers(Clock clock = [] { return std::chrono::steady_clock::now(); }) : clock_(std::move(clock)) {}

    // Starting a running key begins it again from zero.
    void Start(const std::string& key);
    // Pausing a paused or unknown key, or resuming a running one, changes nothing.
    void Pause(const std::string& key);
    void Resume(const std::string& key);
    // The seconds the timer ran outside its pauses, truncated; 0 for an unknown key. The key is forgotten.
    std::int64_t Stop(const std::string& key);

private:
    struct Timer {
        std::chrono::steady_clock::duration banked{};  // run time before the last pause
        std::chrono::steady_clock::time_point since;   // when it last started or resumed
        bool running = true;
    };
    Clock clock_;
    std::map<std::string, Timer> timers_;
};

}  // namespace shell
