#pragma once
// A piece of disk work (encoding and writing a picture, reading a file) run on a worker thread, so the
// frame only polls done(). The work must not log: the log belongs to the main thread. Destroying the
// task waits for the work to finish.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace shell {

class BackgroundTask {
public:
    static std::shared_ptr<BackgroundTask> Run(std::function<void()> work);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }

private:
    BackgroundTask() = default;
    std::atomic<bool> done_{false};
    std::thread worker_;
};

}  // namespace shell
