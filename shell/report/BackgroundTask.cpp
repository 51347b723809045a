#include "shell/report/BackgroundTask.h"

namespace shell {

std::shared_ptr<BackgroundTask> BackgroundTask::Run(std::function<void()> work) {
    std::shared_ptr<BackgroundTask> task(new BackgroundTask());
    task->worker_ = std::thread([raw = task.get(), work = std::move(work)] {
        try {
            work();
        } catch (...) {
            // The work reports its outcome through what it captured; an escape only ends it.
        }
        raw->done_.store(true, std::memory_order_release);
    });
    return task;
}

BackgroundTask::~BackgroundTask() {
    if (worker_.joinable()) worker_.join();
}

}  // namespace shell
