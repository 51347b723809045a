#pragma once
// The local analytics store: one SQLite file in the data folder with one row per event (time, service,
// name, parameters in order, user properties), readable with the sqlite3 shell:
//
//   sqlite3 analytics.sqlite "SELECT id, time, service, name, params FROM events ORDER BY id"
//
// Record only queues the event; a worker thread writes what has queued in one transaction, so the
// frame thread never waits on the disk. A row is never rewritten except for its `sent` mark, which the
// collector delivery sets (CollectorDelivery.h).
//
// The worker cannot log (the engine log is the frame thread's); what it has to say is kept and handed
// to the engine log by TakeMessages, which Record and the queries call on the frame thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/analytics/AnalyticsServices.h"

struct sqlite3;

namespace shell {

// Which service an event was meant for: the `service` column.
enum class AnalyticsService { EventAnalytics, GameAnalytics, Social };
const char* NameOf(AnalyticsService service);

struct AnalyticsEvent {
    std::chrono::system_clock::time_point time;
    AnalyticsService service = AnalyticsService::EventAnalytics;
    std::string name;
    std::vector<Parameter> parameters;
    // The user properties at the time of the event, as a JSON object (shared: they rarely change).
    std::shared_ptr<const std::string> userProperties;
};

// A row as stored; params is a JSON array of [name, value] pairs, user_properties a JSON object.
struct StoredEvent {
    std::int64_t id = 0;
    std::string time;  // UTC, "2026-12-25T23:40:01.123Z"
    std::string service;
    std::string name;
    std::string params;
    std::string userProperties;
    bool sent = false;
};

class AnalyticsStore {
public:
    // Opens (creating) the store file; a damaged file is moved aside and a fresh one takes its place.
    // When no file can be used the events are kept in memory for this run; both are logged.
    static std::unique_ptr<AnalyticsStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<AnalyticsStore> OpenInMemory();
    ~AnalyticsStore();  // writes what is still queued
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    // Frame thread: queue one event. Cheap; never touches the disk.
    void Record(AnalyticsEvent event);
    // Waits until everything queued so far is written (or could not be, see TakeMessages).
    void Flush();
    // Called by the worker after each write that added rows; for the delivery worker to wake up.
    void SetOnWritten(std::function<void()> onWritten);

    // Queries (after a Flush, they see every event recorded before it).
    std::vector<StoredEvent> Events();                       // every row, in order
    std::vector<StoredEvent> LastEvents(int count);          // the newest rows, oldest first
    std::vector<std::pair<std::string, std::int64_t>> CountsByName();  // sorted by name
    std::int64_t UnsentCount();

    // The file; empty for a store in memory.
    const std::filesystem::path& File() const { return file_; }
    // Any thread: keeps a message for the engine log. TakeMessages hands them over; frame thread only.
    void Relay(std::string message, bool error);
    void TakeMessages();

    static constexpr const char* kFileName = "analytics.sqlite";

private:
    AnalyticsStore(sqlite3* db, std::filesystem::path file);
    void Run();
    bool Write(const std::vector<AnalyticsEvent>& batch);
    std::vector<StoredEvent> Query(const std::string& sql, std::int64_t limit);

    sqlite3* db_;  // guarded by dbMutex_
    std::filesystem::path file_;
    std::mutex dbMutex_;

    std::mutex queueMutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<AnalyticsEvent> queue_;
    std::uint64_t queued_ = 0;        // events ever queued
    std::uint64_t writtenCount_ = 0;  // events ever written
    std::uint64_t failedWrites_ = 0;  // write attempts that failed (their events wait in the queue)
    bool stopping_ = false;
    bool workerDone_ = false;
    bool failing_ = false;            // worker only: a run of write failures is reported once
    std::function<void()> onWritten_;

    struct Message {
        std::string text;
        bool error;
    };
    std::mutex messageMutex_;
    std::vector<Message> messages_;
    std::atomic<bool> hasMessages_{false};

    std::thread worker_;
};

// SQLite text helpers shared by the store and the delivery worker.
std::string FormatUtcMillis(std::chrono::system_clock::time_point time);
std::string ParametersJson(const std::vector<Parameter>& parameters);

}  // namespace shell
