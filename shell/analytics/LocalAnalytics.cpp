/*
 * Holds the one running set of store, optional delivery and three services, and swaps it as a
 * whole. The start methods end in Install, which wires the parts together, keeps them in Current()
 * and hands the services to the facade; Stop takes them apart again. The snapshot reads the
 * running store and starts nothing itself.
 */
#include "shell/analytics/LocalAnalytics.h"

#include "engine/prefs/PlayerPrefs.h"
#include "shell/analytics/Analytics.h"
#include "shell/analytics/LocalServices.h"

namespace shell {

namespace {

struct Running {
    std::unique_ptr<AnalyticsStore> store;
    std::unique_ptr<CollectorDelivery> delivery;  // destroyed before the store it reads
    LocalAnalytics::Services services;
};

// Being local to the function, the pointer is built on first use and does not depend on the order
// in which static objects are initialized.
std::unique_ptr<Running>& Current() {
    static std::unique_ptr<Running> running;
    return running;
}

LocalAnalytics::Services Install(std::unique_ptr<AnalyticsStore> store, std::optional<CollectorSettings> collector) {
    // Callers open the store as an argument, so it is already open here; that is why they stop the
    // old instance themselves first.
    LocalAnalytics::Stop();
    auto running = std::make_unique<Running>();
    running->store = std::move(store);
    // Delivery reads the store file through its own connection, so a store without a file gets
    // none, even with a collector set.
    if (collector && !running->store->File().empty()) {
        running->delivery = std::make_unique<CollectorDelivery>(*running->store, *collector);
        CollectorDelivery* delivery = running->delivery.get();
        running->store->SetOnWritten([delivery] { delivery->Wake(); });
    }
    // The three services share one sink, so a user property set through the event service also
    // appears on game and social rows. The sink holds a bare pointer to the store, so the services
    // must not be used after Stop.
    auto sink = std::make_shared<LocalSink>();
    sink->store = running->store.get();
    running->services = {std::make_shared<StoreEventAnalytics>(sink), std::make_shared<StoreGameAnalytics>(sink),
                         std::make_shared<StoreSocialEvents>(sink)};
    Current() = std::move(running);
    const LocalAnalytics::Services& services = Current()->services;
    Analytics::SetServices(services.events, services.game, services.social);
    return services;
}

}  // namespace

LocalAnalytics::Services LocalAnalytics::Start(const std::filesystem::path& dataDir) {
    return StartWith(dataDir / AnalyticsStore::kFileName, ReadCollectorSettings());
}

LocalAnalytics::Services LocalAnalytics::StartWith(const std::filesystem::path& storeFile,
                                                   std::optional<CollectorSettings> collector) {
    Stop();  // before opening: the same file must not be open twice
    return Install(AnalyticsStore::Open(storeFile), std::move(collector));
}

LocalAnalytics::Services LocalAnalytics::StartInMemory() {
    Stop();
    return Install(AnalyticsStore::OpenInMemory(), std::nullopt);
}

LocalAnalytics::Services LocalAnalytics::StartDefault() {
    if (Current()) return Current()->services;
    const std::filesystem::path prefs = engine::PlayerPrefs::StorePath();
    if (!prefs.empty()) return Start(prefs.parent_path());
    return StartInMemory();
}

void LocalAnalytics::Stop() {
    std::unique_ptr<Running>& running = Current();
    if (!running) return;
    // The order matters: the facade lets go of the services first, then the write callback is
    // cleared because it holds a bare pointer to the delivery, then the delivery goes, and the
    // store it reads goes last.
    Analytics::SetServices(nullptr, nullptr, nullptr);
    running->store->SetOnWritten(nullptr);
    running->delivery.reset();
    running.reset();
}

bool LocalAnalytics::IsRunning() { return Current() != nullptr; }

AnalyticsStore* LocalAnalytics::Store() { return Current() ? Current()->store.get() : nullptr; }

CollectorDelivery* LocalAnalytics::Delivery() { return Current() ? Current()->delivery.get() : nullptr; }

nlohmann::json AnalyticsSnapshotSection() {
    constexpr int kLastEvents = 10;
    AnalyticsStore* store = LocalAnalytics::Store();
    if (!store) return {{"store", nullptr}};
    store->Flush();
    nlohmann::json counts = nlohmann::json::object();
    std::int64_t total = 0;
    // The total comes from the counts: two names with 3 and 4 rows give 7 events, however few
    // appear in the last list.
    for (const auto& [name, count] : store->CountsByName()) {
        counts[name] = count;
        total += count;
    }
    nlohmann::json last = nlohmann::json::array();
    for (const StoredEvent& event : store->LastEvents(kLastEvents)) {
        // Parameters that do not parse are shown as their raw text, so one odd row does not spoil
        // the snapshot.
        nlohmann::json params = nlohmann::json::parse(event.params, nullptr, false);
        last.push_back({{"id", event.id},
                        {"time", event.time},
                        {"service", event.service},
                        {"name", event.name},
                        {"params", params.is_discarded() ? nlohmann::json(event.params) : params}});
    }
    return {{"store", store->File().empty() ? nlohmann::json(nullptr) : nlohmann::json(store->File().string())},
            {"events", total},
            {"unsent", store->UnsentCount()},
            {"collector", LocalAnalytics::Delivery() != nullptr},
            {"counts", counts},
            {"last", last}};
}

}  // namespace shell
