#pragma once
// Delivery of stored analytics events to a collector: a worker thread reads the rows not yet sent,
// oldest first, posts them as one JSON batch over HTTP (libcurl) and marks them sent only when the
// collector answers 2xx. Otherwise the rows stay as they are and the same batch is tried again after
// a delay that doubles up to a maximum, so a collector that fails or is down loses nothing, batches
// arrive in order, and what was left when the app stopped goes out at the next start. Delivery is at
// least once: every event carries its store id, by which a collector can drop a repeat.
//
//   POST <address>   Content-Type: application/json
//   {"events":[{"id":1,"time":"2026-12-25T23:40:01.123Z","service":"game-analytics",
//               "name":"Tutorial:Firstopen:Start","params":[["type","design"]],"user_properties":{}}]}
//
// The worker has its own connection to the store file; the frame thread never waits on the network.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

#include "shell/analytics/AnalyticsStore.h"
#include "shell/analytics/CollectorSettings.h"

namespace shell {

class CollectorDelivery {
public:
    // `store` relays the worker's messages and wakes it after each write; it must outlive this.
    CollectorDelivery(AnalyticsStore& store, CollectorSettings settings);
    ~CollectorDelivery();  // stops at once; a request under way is cancelled and its rows stay unsent
    CollectorDelivery(const CollectorDelivery&) = delete;
    CollectorDelivery& operator=(const CollectorDelivery&) = delete;

    // New rows may be waiting.
    void Wake();
    std::uint64_t batchesDelivered() const { return delivered_.load(); }

    static constexpr long CONNECT_TIMEOUT_SECONDS = 10;
    static constexpr long TIMEOUT_SECONDS = 30;

private:
    void Run();
    bool WaitFor(std::chrono::milliseconds delay);  // false when stopping

    AnalyticsStore& store_;
    CollectorSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = true;  // rows may be waiting: at start, what an earlier run left
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> delivered_{0};
    std::thread worker_;
};

}  // namespace shell
