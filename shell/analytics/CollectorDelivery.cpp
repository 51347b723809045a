/*
 * Posts the store's unsent rows to an HTTP collector in batches, from a worker thread. Wake sets
 * pending_; Run then reads a batch over its own database connection, posts it as JSON, marks its
 * rows sent after a 2xx answer, and repeats until none are left. A failure leaves the rows
 * unmarked, so they are read again after a growing delay and may reach the collector more than
 * once. stopping_ ends the waits as well as a running transfer. The store must outlive this
 * object, since the worker uses it until the destructor has joined it.
 */
#include "shell/analytics/CollectorDelivery.h"

#include <curl/curl.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace shell {

namespace {

// libcurl's global setup belongs before any other use of it and should run once, so the
// constructor calls this before it starts the thread.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Reports all bytes as taken; a smaller number would make curl abort the transfer. Without this
// callback curl writes the answer to standard output.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// A nonzero result makes curl abort the transfer, so the destructor need not wait for the full
// timeout.
int OnProgress(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// Our own JSON text, read back; should it not parse, the collector still gets it, as text.
nlohmann::json Embedded(const std::string& text) {
    // The false turns exceptions off: bad text gives a discarded value, which is tested below.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    return json.is_discarded() ? nlohmann::json(text) : json;
}

// first and last are both part of the batch. Ids may have gaps, so size is counted on its own: ids
// 4, 5 and 9 give first 4, last 9, size 3. A size of 0 means nothing was left to send.
struct Batch {
    std::int64_t first = 0;
    std::int64_t last = 0;
    size_t size = 0;
    std::string body;
};

// The worker's connection to the store file.
class Connection {
public:
    explicit Connection(const std::filesystem::path& file) {
        // Without the CREATE flag a missing file is an error and not a new, empty database.
        // NOMUTEX fits because only the worker thread uses this connection.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    // The oldest unsent rows, at most `limit`; nullopt when reading failed.
    std::optional<Batch> Next(int limit) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "SELECT id, time, service, name, params, user_properties FROM events"
                               " WHERE sent = 0 ORDER BY id LIMIT ?1",
                               -1, &statement, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return std::nullopt;
        }
        sqlite3_bind_int(statement, 1, limit);
        Batch batch;
        nlohmann::json events = nlohmann::json::array();
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(statement, 0);
            if (batch.size == 0) batch.first = id;
            batch.last = id;
            ++batch.size;
            events.push_back({{"id", id},
                              {"time", Text(statement, 1)},
                              {"service", Text(statement, 2)},
                              {"name", Text(statement, 3)},
                              {"params", Embedded(Text(statement, 4))},
                              {"user_properties", Embedded(Text(statement, 5))}});
        }
        if (code != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        // Rows read before an error are dropped with the batch; they are still unsent and come
        // again with the next read.
        if (code != SQLITE_DONE) return std::nullopt;
        // Invalid UTF-8 from a caller's text must not stop delivery: it is replaced, not thrown on.
        batch.body = nlohmann::json{{"events", events}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return batch;
    }

    // The batch's rows are the only unsent ones between its first and last id: rows written later
    // have higher ids.
    bool MarkSent(const Batch& batch) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db_, "UPDATE events SET sent = 1 WHERE sent = 0 AND id BETWEEN ?1 AND ?2", -1,
                                      &statement, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, batch.first);
            sqlite3_bind_int64(statement, 2, batch.last);
            code = sqlite3_step(statement);
        }
        // Read before the finalize, while the message still belongs to the failed call. If
        // preparing failed, statement is null and finalizing it does nothing.
        if (code != SQLITE_DONE) error_ = sqlite3_errmsg(db_);
        sqlite3_finalize(statement);
        return code == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

}  // namespace

CollectorDelivery::CollectorDelivery(AnalyticsStore& store, CollectorSettings settings)
    : store_(store), settings_(std::move(settings)) {
    GlobalInit();
    // With LIMIT 0 each read would come back empty and look like everything delivered; a negative
    // LIMIT would put all rows in one request.
    if (settings_.batchSize < 1) settings_.batchSize = 1;
    worker_ = std::thread([this] { Run(); });
}

CollectorDelivery::~CollectorDelivery() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// pending_ remembers a wake that arrives while Run is busy sending. Several wakes before the next
// wait lead to a single pass.
void CollectorDelivery::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

// Returns false when the worker should stop. Wake notifies the same condition but does not shorten
// the pause, so new events cannot defeat the retry delay.
bool CollectorDelivery::WaitFor(std::chrono::milliseconds delay) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, delay, [this] { return stopping_.load(); });
    return !stopping_;
}

void CollectorDelivery::Run() {
    if (store_.File().empty()) return;  // an in-memory store has no rows another connection can read
    Connection db(store_.File());
    if (!db.ok()) {
        store_.Relay("Analytics: delivery to the collector cannot read the store: " + db.error(), true);
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        store_.Relay("Analytics: the HTTP client could not be started; events stay in the local store", true);
        return;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!settings_.token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + settings_.token).c_str());

    // Doubles after each failure up to the maximum: a start of 1 s and a maximum of 5 s give 1, 2,
    // 4, 5, 5. A delivered batch sets it back.
    auto delay = settings_.retryDelay;
    bool failing = false;
    auto fail = [&](const std::string& why) {
        if (!failing) {
            store_.Relay("Analytics: delivery to " + settings_.address + " failed (" + why +
                             "); the events wait in the store and go later",
                         false);
        }
        failing = true;
    };
    while (!stopping_) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) break;
            // Cleared before the rows are read, so a write that lands during the pass sets it
            // again and is not overlooked.
            pending_ = false;
        }
        while (!stopping_) {
            std::optional<Batch> batch = db.Next(settings_.batchSize);
            if (!batch) {
                fail("reading the store: " + db.error());
            } else if (batch->size == 0) {
                break;  // all delivered; sleep until the store writes more
            } else {
                char errorBuffer[CURL_ERROR_SIZE] = {0};
                // Drops the options of the previous round, among them pointers to its body and
                // error buffer, but keeps open connections for reuse.
                curl_easy_reset(curl);
                curl_easy_setopt(curl, CURLOPT_URL, settings_.address.c_str());
                curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
                // curl does not copy the body; batch stays in scope until the transfer has
                // returned.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, batch->body.data());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(batch->body.size()));
                curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
                curl_easy_setopt(curl, CURLOPT_TIMEOUT, TIMEOUT_SECONDS);
                curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
                curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
                // curl calls the progress function only when this is 0, and the early stop depends
                // on it.
                curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
                curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
                const CURLcode code = curl_easy_perform(curl);
                long status = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                // Checked before the result: a batch under way at shutdown stays unmarked even if
                // it was accepted, and is sent again in a later run.
                if (stopping_) break;
                if (code != CURLE_OK) {
                    fail(std::string(curl_easy_strerror(code)) + (errorBuffer[0] ? std::string(": ") + errorBuffer : ""));
                } else if (status < 200 || status > 299) {
                    fail("HTTP " + std::to_string(status));
                } else if (!db.MarkSent(*batch)) {
                    // The collector has them; they will go again, and its id check drops the repeat.
                    fail("marking " + std::to_string(batch->size) + " events sent: " + db.error());
                } else {
                    ++delivered_;
                    if (failing) store_.Relay("Analytics: delivery to " + settings_.address + " works again", false);
                    failing = false;
                    delay = settings_.retryDelay;
                    // Goes straight on to the next batch; only failures reach the wait below.
                    continue;
                }
            }
            if (!WaitFor(delay)) break;
            delay = std::min(delay * 2, settings_.maxRetryDelay);
        }
    }
    // The header list is shared by all requests, and curl keeps no copy, so it is freed after the
    // last transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

}  // namespace shell
