/*
 * Keeps analytics events in an SQLite table that a worker thread fills from a queue. Record
 * appends to queue_, Run swaps the whole queue out as a batch, and Write turns that batch into
 * rows in one transaction. queueMutex_ guards the queue and its counters, dbMutex_ the connection,
 * messageMutex_ the texts waiting for the log. Run lets go of the queue lock before Write takes
 * the database lock, so recording goes on during a slow write. Queries see committed rows only, so
 * a caller that wants its latest events calls Flush first.
 */
#include "shell/analytics/AnalyticsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/DamagedFile.h"

namespace shell {

namespace {

// AUTOINCREMENT: an id is never given twice, so the order of ids is the order of events even after
// rows are removed by hand. The partial index finds what is still to deliver without a scan.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time TEXT NOT NULL,"
    " service TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " params TEXT NOT NULL,"
    " user_properties TEXT NOT NULL,"
    " sent INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS events_unsent ON events (id) WHERE sent = 0;"
    "CREATE INDEX IF NOT EXISTS events_name ON events (name);";

// Serves as the select list and as the expected result of the schema check in OpenConnection.
// Names, order and the ", " separator must match kSchema, or a store made by this very code is
// taken for a wrong one and moved aside at the next start. Query also reads its columns by these
// positions.
constexpr const char* kColumns = "id, time, service, name, params, user_properties, sent";

// How long the worker waits before it tries a failed write again.
constexpr auto kRetryDelay = std::chrono::seconds(1);

// The connection reports extended codes, which keep the primary code in the low byte:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
bool IsContentFault(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The text is fetched before its size, because sqlite3_column_bytes then counts the bytes of that
// same UTF-8 form. A NULL column becomes an empty string.
std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// SQLITE_TRANSIENT makes SQLite take its own copy. Write passes temporaries that are gone before
// the statement is stepped.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// db is set only on success, so callers test db and not code: a wrong schema leaves code at
// SQLITE_OK.
struct Opened {
    sqlite3* db = nullptr;
    int code = SQLITE_OK;
    std::string reason;
    bool wrongSchema = false;
};

// Opens the location and makes sure it holds our table (or nothing yet).
Opened OpenConnection(const std::string& location) {
    Opened result;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_EXRESCODE;
    result.code = sqlite3_open_v2(location.c_str(), &result.db, flags, nullptr);
    // The message is copied before the close because it belongs to the connection. A failed open
    // usually still hands out a handle that must be closed; closing a null one does nothing.
    auto fail = [&result](int code) {
        result.code = code;
        result.reason = result.db ? sqlite3_errmsg(result.db) : sqlite3_errstr(code);
        sqlite3_close_v2(result.db);
        result.db = nullptr;
        return result;
    };
    if (result.code != SQLITE_OK) return fail(result.code);
    // The delivery worker writes its marks through a second connection; each waits for the other.
    sqlite3_busy_timeout(result.db, 5000);
    // Opening for read and write falls back to read-only without an error when the file is
    // write-protected. SQLITE_READONLY is no content fault, so Open leaves such a file where it is
    // and goes on in memory.
    if (sqlite3_db_readonly(result.db, "main") == 1) {
        result.reason = "the file is read-only";
        sqlite3_close_v2(result.db);
        result.db = nullptr;
        result.code = SQLITE_READONLY;
        return result;
    }
    // WAL: the sqlite3 shell can read while the game writes; synchronous=NORMAL keeps every commit
    // once this process is killed (only a power loss can drop the last ones).
    int code = sqlite3_exec(result.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // SQLite opens files lazily, so a file that is no database passes the open above and is first
    // noticed here.
    if (code != SQLITE_OK) return fail(code);

    sqlite3_stmt* columns = nullptr;
    // An aggregate without GROUP BY yields one row even when the table does not exist. Its value
    // is then NULL, which Text turns into an empty string, meaning the table is still to be
    // created.
    code = sqlite3_prepare_v2(result.db, "SELECT group_concat(name, ', ') FROM pragma_table_info('events')", -1,
                              &columns, nullptr);
    if (code != SQLITE_OK) return fail(code);
    code = sqlite3_step(columns);
    std::string found = code == SQLITE_ROW ? Text(columns, 0) : std::string();
    sqlite3_finalize(columns);
    if (code != SQLITE_ROW && code != SQLITE_DONE) return fail(code);
    if (!found.empty() && found != kColumns) {
        result.reason = "wrong schema: the events table has columns (" + found + ")";
        result.wrongSchema = true;
        sqlite3_close_v2(result.db);
        result.db = nullptr;
        return result;
    }
    // Runs at every open; IF NOT EXISTS leaves present rows alone and adds whichever table or
    // index is absent.
    code = sqlite3_exec(result.db, kSchema, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);
    return result;
}

// A missing value becomes JSON null; otherwise the alternative held by the variant decides the
// JSON type.
nlohmann::json ValueJson(const std::optional<ParamValue>& value) {
    if (!value) return nullptr;
    return std::visit([](const auto& v) { return nlohmann::json(v); }, *value);
}

}  // namespace

// These strings are stored in the rows, so changing one splits a service between old and new rows.
// They are literals that live as long as the program, which lets Write bind them without a copy.
// The last return covers a value outside the enumeration.
const char* NameOf(AnalyticsService service) {
    switch (service) {
        case AnalyticsService::EventAnalytics: return "event-analytics";
        case AnalyticsService::GameAnalytics: return "game-analytics";
        case AnalyticsService::Social: return "social";
    }
    return "event-analytics";
}

// Splits the time into whole seconds for strftime and a three-digit rest: 1500 ms gives 1 s and
// 500, so "1970-01-01T00:00:01.500Z". The zero padding keeps text order equal to time order.
// gmtime_r fills a local struct, as the worker must not share gmtime's static one with other
// threads.
std::string FormatUtcMillis(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis % 1000));
    return text;
}

// An array of pairs keeps the order and any repeated names, which an object would lose. A
// parameter "mode" without a value is written as ["mode",null].
std::string ParametersJson(const std::vector<Parameter>& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (const Parameter& parameter : parameters) list.push_back({parameter.name, ValueJson(parameter.value)});
    return list.dump();
}

// Tries the file, then a fresh file after moving a damaged one aside, then memory, so the caller
// gets a store object in each case.
std::unique_ptr<AnalyticsStore> AnalyticsStore::Open(const std::filesystem::path& file) {
    std::error_code error;
    // The error is not looked at here: without its folder the file cannot be opened, and that
    // failure is handled below.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
    Opened opened = OpenConnection(file.string());
    // Only bad content or a foreign schema moves the file. A locked or unreadable file stays in
    // place, since its rows may be fine.
    if (!opened.db && (opened.wrongSchema || IsContentFault(opened.code))) {
        engine::MovedAside aside = engine::MoveDamagedAside(file);
        if (!aside.path.empty()) {
            engine::Debug::LogWarning("Analytics: the store " + file.string() + " was damaged (" + opened.reason +
                                      "); it was moved to " + aside.path.string() + " and a new store begun");
            opened = OpenConnection(file.string());
        } else {
            // opened.db is still null here, so the in-memory fallback below reports both reasons
            // together.
            opened.reason += "; " + aside.error;
        }
    }
    if (!opened.db) {
        engine::Debug::LogError("Analytics: cannot use the store " + file.string() + " (" + opened.reason +
                                "); this run's events are kept in memory only");
        return OpenInMemory();
    }
    return std::unique_ptr<AnalyticsStore>(new AnalyticsStore(opened.db, file));
}

std::unique_ptr<AnalyticsStore> AnalyticsStore::OpenInMemory() {
    Opened opened = OpenConnection(":memory:");
    if (!opened.db) {
        // Only an exhausted memory gets here; the store then records nothing, and says so each time.
        engine::Debug::LogError("Analytics: cannot open even an in-memory store: " + opened.reason);
    }
    // db may be null. Write then returns false and the queries return empty results. The empty
    // path marks the store as one in memory, and CollectorDelivery does not deliver from it.
    return std::unique_ptr<AnalyticsStore>(new AnalyticsStore(opened.db, {}));
}

AnalyticsStore::AnalyticsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {
    // Started in the constructor's body, when every member that Run uses has been built.
    worker_ = std::thread([this] { Run(); });
}

AnalyticsStore::~AnalyticsStore() {
    {
        // Setting the flag under the lock keeps the worker from missing it between checking its
        // condition and falling asleep.
        std::lock_guard<std::mutex> lock(queueMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The join comes first: the worker still writes through db_ and may leave a last message,
    // which TakeMessages then logs before the connection closes.
    worker_.join();
    TakeMessages();
    sqlite3_close_v2(db_);
}

void AnalyticsStore::Record(AnalyticsEvent event) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(event));
        ++queued_;
    }
    wake_.notify_one();
    // The flag is only a cheap hint, so relaxed order is enough; the messages themselves are read
    // under messageMutex_. One that is missed here is picked up by a later call.
    if (hasMessages_.load(std::memory_order_relaxed)) TakeMessages();
}

// Waits for a count, not for an empty queue, so events recorded meanwhile do not prolong it. With
// queued_ at 12 and writtenCount_ at 9 it returns once 12 is reached. A write that fails after the
// wait began also ends it, and workerDone_ keeps it from waiting on a worker that has left.
void AnalyticsStore::Flush() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    const std::uint64_t target = queued_;
    const std::uint64_t failures = failedWrites_;
    wake_.notify_one();
    written_.wait(lock, [&] { return writtenCount_ >= target || failedWrites_ > failures || workerDone_; });
    lock.unlock();
    TakeMessages();
}

// Run copies the function under the lock and calls the copy without it. A call to the previous
// function can therefore still be running after this returns, and what that function uses must
// live until then.
void AnalyticsStore::SetOnWritten(std::function<void()> onWritten) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    onWritten_ = std::move(onWritten);
}

void AnalyticsStore::Run() {
    // Two buffers trade places, so the frame thread's queue keeps its capacity and never grows (and
    // moves its events) while it records.
    std::vector<AnalyticsEvent> batch;
    std::unique_lock<std::mutex> lock(queueMutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Tests the queue and not stopping_, so events still queued at shutdown are written before
        // the loop ends.
        if (queue_.empty()) break;  // stopping, and nothing left
        // batch is empty at this point in each round, so the queue gets back an empty buffer.
        batch.swap(queue_);
        lock.unlock();
        const bool ok = Write(batch);
        const size_t written = ok ? batch.size() : 0;
        if (ok) batch.clear();  // outside the lock: freeing many events takes a while
        lock.lock();
        if (ok) {
            writtenCount_ += written;
            // Copied under the lock and called after unlocking, so the callback may itself call
            // Record or SetOnWritten without a deadlock.
            auto onWritten = onWritten_;
            written_.notify_all();
            lock.unlock();
            if (onWritten) onWritten();
            lock.lock();
            continue;
        }
        // Nothing is dropped: the batch goes back in front of what queued meanwhile, and is tried again.
        queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        batch.clear();
        ++failedWrites_;
        written_.notify_all();
        // When stopping, a failed write is not repeated, or the destructor could wait forever in
        // its join.
        if (stopping_) {
            Relay("Analytics: " + std::to_string(queue_.size()) + " events could not be written to " +
                    (file_.empty() ? std::string("the in-memory store") : file_.string()) + " before closing",
                true);
            break;
        }
        // Only stopping_ ends this pause early. Record and Flush also notify wake_, but new events
        // must not turn a failing disk into a busy loop.
        wake_.wait_for(lock, kRetryDelay, [this] { return stopping_; });
    }
    workerDone_ = true;
    written_.notify_all();
}

// Writes all of the batch or none of it, which lets Run queue the whole batch again without
// doubling rows. dbMutex_ is held for the full transaction because the queries use the same
// connection and would otherwise see uncommitted rows.
bool AnalyticsStore::Write(const std::vector<AnalyticsEvent>& batch) {
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (!db_) {
        if (!failing_) Relay("Analytics: there is no store to write events to", true);
        failing_ = true;
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    // IMMEDIATE takes the write lock at the start, so waiting for the delivery connection happens
    // here and not in the middle of the inserts.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_prepare_v3(db_,
                                  "INSERT INTO events (time, service, name, params, user_properties)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5)",
                                  -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    }
    static const std::string kNoProperties = "{}";
    for (size_t i = 0; code == SQLITE_OK && i < batch.size(); ++i) {
        const AnalyticsEvent& event = batch[i];
        BindText(insert, 1, FormatUtcMillis(event.time));
        sqlite3_bind_text(insert, 2, NameOf(event.service), -1, SQLITE_STATIC);
        BindText(insert, 3, event.name);
        BindText(insert, 4, ParametersJson(event.parameters));
        BindText(insert, 5, event.userProperties ? *event.userProperties : kNoProperties);
        code = sqlite3_step(insert);
        if (code == SQLITE_DONE) code = SQLITE_OK;
        // The reset makes the statement ready for the next row. The step's result is already in
        // code, which ends the loop on an error.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        // Copied before the rollback, which as a statement of its own replaces the connection's
        // message.
        std::string reason = sqlite3_errmsg(db_);
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail. If
        // BEGIN itself failed, this returns an error that does not matter.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!failing_) {
            Relay("Analytics: writing " + std::to_string(batch.size()) + " events failed (" + reason +
                    "); they are kept and tried again (further failures are not logged until a write works)",
                true);
        }
        failing_ = true;
        return false;
    }
    if (failing_) Relay("Analytics: the store works again", false);
    failing_ = false;
    return true;
}

void AnalyticsStore::Relay(std::string message, bool error) {
    std::lock_guard<std::mutex> lock(messageMutex_);
    messages_.push_back({std::move(message), error});
    // Set while the mutex is held, as is the clearing in TakeMessages, so a message added during a
    // swap keeps its flag.
    hasMessages_.store(true, std::memory_order_relaxed);
}

// Swaps the list out and logs without the lock, so a thread calling Relay does not wait for the
// log.
void AnalyticsStore::TakeMessages() {
    std::vector<Message> messages;
    {
        std::lock_guard<std::mutex> lock(messageMutex_);
        messages.swap(messages_);
        hasMessages_.store(false, std::memory_order_relaxed);
    }
    for (const Message& message : messages) {
        if (message.error) {
            engine::Debug::LogError(message.text);
        } else {
            engine::Debug::LogWarning(message.text);
        }
    }
}

// The statement must return its columns in the order of kColumns. A negative limit means that it
// has no parameter to bind.
std::vector<StoredEvent> AnalyticsStore::Query(const std::string& sql, std::int64_t limit) {
    std::vector<StoredEvent> rows;
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (!db_) return rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        Relay("Analytics: reading the store failed: " + std::string(sqlite3_errmsg(db_)), true);
        return rows;
    }
    if (limit >= 0) sqlite3_bind_int64(statement, 1, limit);
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        StoredEvent row;
        row.id = sqlite3_column_int64(statement, 0);
        row.time = Text(statement, 1);
        row.service = Text(statement, 2);
        row.name = Text(statement, 3);
        row.params = Text(statement, 4);
        row.userProperties = Text(statement, 5);
        row.sent = sqlite3_column_int(statement, 6) != 0;
        rows.push_back(std::move(row));
    }
    // The rows read before the error are still returned. The message waits for the next
    // TakeMessages, as this function does not log by itself.
    if (code != SQLITE_DONE) Relay("Analytics: reading the store failed: " + std::string(sqlite3_errmsg(db_)), true);
    sqlite3_finalize(statement);
    return rows;
}

std::vector<StoredEvent> AnalyticsStore::Events() {
    return Query(std::string("SELECT ") + kColumns + " FROM events ORDER BY id", -1);
}

// The inner query picks the newest rows and the outer one turns them round: of ids 1 to 10 with
// count 3 it takes 10, 9, 8 and returns 8, 9, 10. A negative count becomes 0, since SQLite reads a
// negative LIMIT as no limit.
std::vector<StoredEvent> AnalyticsStore::LastEvents(int count) {
    return Query(std::string("SELECT * FROM (SELECT ") + kColumns + " FROM events ORDER BY id DESC LIMIT ?1) ORDER BY id",
                 count < 0 ? 0 : count);
}

// An empty result can mean no events, no connection or a statement that could not be prepared; no
// message tells them apart.
std::vector<std::pair<std::string, std::int64_t>> AnalyticsStore::CountsByName() {
    std::vector<std::pair<std::string, std::int64_t>> counts;
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (!db_) return counts;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, count(*) FROM events GROUP BY name ORDER BY name", -1, &statement,
                           nullptr) != SQLITE_OK) {
        return counts;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) counts.emplace_back(Text(statement, 0), sqlite3_column_int64(statement, 1));
    sqlite3_finalize(statement);
    return counts;
}

// Returns 0 on failure too, so 0 alone does not prove that everything was delivered.
std::int64_t AnalyticsStore::UnsentCount() {
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (!db_) return 0;
    sqlite3_stmt* statement = nullptr;
    std::int64_t count = 0;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM events WHERE sent = 0", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return count;
}

}  // namespace shell
