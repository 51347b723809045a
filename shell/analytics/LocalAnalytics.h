#pragma once
// The local backends of the analytics services, running: the store in the data folder, the three
// store-backed services, and delivery to a collector when one is configured (CollectorSettings.h).
// Whoever starts the app starts this with its data folder (the preference store's); without that,
// the facade's first use starts it in the preference store's folder, or in memory when that has none.
// Frame thread only.
#include <filesystem>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "shell/analytics/AnalyticsServices.h"
#include "shell/analytics/AnalyticsStore.h"
#include "shell/analytics/CollectorDelivery.h"
#include "shell/analytics/CollectorSettings.h"

namespace shell {

class LocalAnalytics {
public:
    struct Services {
        std::shared_ptr<EventAnalytics> events;
        std::shared_ptr<GameAnalytics> game;
        std::shared_ptr<SocialEvents> social;
    };

    // The store at dataDir/"analytics.sqlite", the collector from the settings; installs the three
    // services in `Analytics`. A running instance is stopped first.
    static Services Start(const std::filesystem::path& dataDir);
    // The same with the store file and the collector given (nullopt: none).
    static Services StartWith(const std::filesystem::path& storeFile, std::optional<CollectorSettings> collector);
    static Services StartInMemory();
    // What the facade's first use calls: the running services, else Start in the preference store's
    // folder, else StartInMemory.
    static Services StartDefault();
    // Writes what is queued, stops delivery (unsent events wait for the next start) and takes the
    // services out of `Analytics`.
    static void Stop();

    static bool IsRunning();
    static AnalyticsStore* Store();            // null when not running
    static CollectorDelivery* Delivery();      // null without a collector
};

// The "analytics" section of the headless snapshot: the store, counts by event name over the whole
// store (every run), and the last few events. Waits for queued events to be written first.
//   {"store": "/path/analytics.sqlite", "events": 12, "unsent": 0, "collector": true,
//    "counts": {"Tutorial:Firstopen:Start": 1, ...},
//    "last": [{"id": 12, "time": "...", "service": "game-analytics", "name": "...", "params": [...]}]}
nlohmann::json AnalyticsSnapshotSection();

}  // namespace shell
