#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The type column: which alternative of Value the row holds.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// No declared type on value, so SQLite keeps each value exactly as bound (no affinity conversions).
// No CHECK on type either: a constraint makes every write open a statement journal, which triples the
// cost of a Set; this code writes only the three types, and a row of another type reads as absent.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Resets a statement when the operation using it ends, so no read transaction stays open
// (an open one would stop every checkpoint from finishing).
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() { sqlite3_reset(statement_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

// The key text is only read during the step that follows, while the caller's string is alive.
void BindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Content faults mean the file itself is bad; everything else (locks, permissions, a full disk,
// passing I/O errors) leaves the file alone, because moving a good store aside would lose progress.
bool IsContentFault(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || code == SQLITE_IOERR_SHORT_READ;
}

PrefsStore::OpenFailure FailureOf(sqlite3* db, int code, const std::string& doing) {
    using Kind = PrefsStore::OpenFailure::Kind;
    PrefsStore::OpenFailure failure;
    const int primary = code & 0xff;
    failure.kind = IsContentFault(code)                                   ? Kind::Damaged
                   : primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Kind::Busy
                                                                          : Kind::Unavailable;
    failure.reason = doing + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return failure;
}

PrefsStore::OpenFailure Damaged(std::string reason) {
    return {PrefsStore::OpenFailure::Kind::Damaged, std::move(reason)};
}

std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// quick_check answers its findings as lines under a "*** in database main ***" heading; the first few
// lines say what is wrong, and a log line should not carry a hundred of them.
std::string Summary(const std::string& findings) {
    constexpr int kShown = 3;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= findings.size()) {
        size_t end = findings.find('\n', start);
        if (end == std::string::npos) end = findings.size();
        std::string line = findings.substr(start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) lines.push_back(line);
        start = end + 1;
    }
    if (lines.empty()) return "no findings given";
    std::string summary;
    for (size_t i = 0; i < lines.size() && i < kShown; ++i) summary += (i ? "; " : "") + lines[i];
    if (lines.size() > kShown) summary += "; and " + std::to_string(lines.size() - kShown) + " more";
    return summary;
}

// Built in place: no temporary Value to copy into the optional.
template <typename T>
std::optional<PrefsStore::Value> Holding(T value) {
    return std::optional<PrefsStore::Value>(std::in_place, std::in_place_type<T>, std::move(value));
}

std::optional<PrefsStore::Value> ValueOf(sqlite3_stmt* statement, int typeColumn) {
    int valueColumn = typeColumn + 1;
    switch (sqlite3_column_int(statement, typeColumn)) {
        case kTypeInt: {
            sqlite3_int64 value = sqlite3_column_int64(statement, valueColumn);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return {};
            return Holding(static_cast<int>(value));
        }
        case kTypeFloat:
            // SQLite stores a NaN as NULL; NULL under a float row can only have come from one.
            if (sqlite3_column_type(statement, valueColumn) == SQLITE_NULL)
                return Holding(std::numeric_limits<float>::quiet_NaN());
            return Holding(static_cast<float>(sqlite3_column_double(statement, valueColumn)));
        case kTypeString:
            return Holding(Text(statement, valueColumn));
        default:
            return {};
    }
}

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

PrefsStore::~PrefsStore() {
    // A batch left open, or writes that failed: one last try before the changes are gone.
    batchDepth_ = 0;
    if (const size_t unsaved = UnsavedCount(); unsaved > 0 && !CommitUnsaved()) {
        Debug::LogError("PlayerPrefs: " + std::to_string(unsaved) + " changes could not be stored in " + Where() +
                        " before it closed; they are lost");
    }
    for (sqlite3_stmt* statement : {has_, get_, put_, remove_, removeAll_, all_, begin_, commit_, rollback_})
        sqlite3_finalize(statement);
    // Closing the last connection checkpoints the log into the file and removes the -wal file.
    sqlite3_close_v2(db_);
}

PrefsStore::OpenResult PrefsStore::OpenFile(const std::filesystem::path& file) {
    std::error_code error;
    auto status = std::filesystem::status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return {nullptr, Damaged(std::filesystem::is_directory(status) ? "a directory stands where the file belongs"
                                                                        : "it is not a regular file")};
    }
    return OpenConnection(file.string(), file);
}

PrefsStore::OpenResult PrefsStore::OpenMemory() { return OpenConnection(":memory:", {}); }

PrefsStore::OpenResult PrefsStore::OpenCopyInMemory(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) return {nullptr, {OpenFailure::Kind::Unavailable, "no temporary folder for a copy: " + error.message()}};
    std::string pattern = (temp / "hospital-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {nullptr, {OpenFailure::Kind::Unavailable, "cannot make a temporary folder for a copy in " + temp.string()}};
    const std::filesystem::path folder = pattern;
    const std::filesystem::path copy = folder / file.filename();

    OpenResult result;
    // The log holds the commits not yet folded into the file; the rollback journal, a write cut short.
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const std::filesystem::path from = file.string() + suffix;
        if (*suffix && !std::filesystem::exists(from, error)) continue;
        const std::filesystem::path to = copy.string() + suffix;
        std::filesystem::copy_file(from, to, error);
        // The copy takes the original's mode; it must be writable for its log to be replayed.
        if (!error) std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
        if (error) {
            result.failure = {OpenFailure::Kind::Unavailable, "cannot copy " + from.string() + ": " + error.message()};
            break;
        }
    }
    if (!error) {
        OpenResult copied = OpenFile(copy);
        if (!copied.store) {
            result.failure = copied.failure;
        } else if (result = OpenMemory(); result.store) {
            result.store->BeginBatch();
            for (const auto& [key, value] : copied.store->All()) result.store->Put(key, value);
            if (!result.store->EndBatch()) {
                result = {nullptr, {OpenFailure::Kind::Unavailable, "cannot fill the in-memory copy"}};
            }
        }
    }
    std::filesystem::remove_all(folder, error);
    return result;
}

PrefsStore::OpenResult PrefsStore::OpenConnection(const std::string& location, std::filesystem::path file) {
    sqlite3* db = nullptr;
    // One thread uses the store, so SQLite's own mutexes are not needed.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int code = sqlite3_open_v2(location.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        OpenFailure failure = FailureOf(db, code, "cannot open it");
        sqlite3_close_v2(db);
        return {nullptr, failure};
    }
    // Until the file has passed its checks, closing must not fold a log into it or delete that log:
    // a damaged store goes aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::unique_ptr<PrefsStore> store(new PrefsStore(db, std::move(file)));
    if (auto failure = store->Prepare()) return {nullptr, *failure};
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {std::move(store), {}};
}

// Checks the file before anything is written to it, then sets the journal up and prepares the statements.
std::optional<PrefsStore::OpenFailure> PrefsStore::Prepare() {
    // Another process holding the store gets a moment to finish before we give up on it.
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) return OpenFailure{OpenFailure::Kind::Unavailable, "the file is read-only"};

    // Reads one text cell of a one-statement query; answers the failure if the query fails.
    auto queryText = [this](const char* sql, const std::string& doing, std::string& out,
                            bool& hadRow) -> std::optional<OpenFailure> {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(statement);
            hadRow = code == SQLITE_ROW;
            if (hadRow) out = Text(statement, 0);
            if (code == SQLITE_ROW || code == SQLITE_DONE) code = SQLITE_OK;
        }
        std::optional<OpenFailure> failure;
        if (code != SQLITE_OK) failure = FailureOf(db_, code, doing);
        sqlite3_finalize(statement);
        return failure;
    };
    std::string text;
    bool hadRow = false;

    // The game holds its store alone (a second copy of it must not interleave writes). Holding the lock
    // for the whole session spares every Set its file-lock calls and keeps the log index in memory
    // instead of a -shm file; it must be set before the first read. Other readers wait until Close.
    if (auto failure = queryText("PRAGMA locking_mode=EXCLUSIVE", "locking it", text, hadRow)) return failure;

    // Damage shows here: a file that is not a database, a truncated one, broken pages or indexes.
    if (auto failure = queryText("PRAGMA quick_check", "checking it", text, hadRow)) return failure;
    if (!hadRow || text != "ok") return Damaged("its integrity check failed: " + Summary(text));

    // The schema: either nothing yet (a new or empty file), or our table with its three columns.
    sqlite3_stmt* columns = nullptr;
    int code = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &columns, nullptr);
    if (code != SQLITE_OK) return FailureOf(db_, code, "reading its schema");
    std::string found;
    bool keyIsPrimary = false;
    while ((code = sqlite3_step(columns)) == SQLITE_ROW) {
        std::string name = Text(columns, 0);
        if (name == "key") keyIsPrimary = sqlite3_column_int(columns, 1) == 1;
        found += (found.empty() ? "" : ", ") + name;
    }
    sqlite3_finalize(columns);
    if (code != SQLITE_DONE) return FailureOf(db_, code, "reading its schema");
    if (found.empty()) {
        if (auto failure = queryText("SELECT count(*) FROM sqlite_schema", "reading its schema", text, hadRow))
            return failure;
        if (text != "0") return Damaged("wrong schema: it holds other tables but no prefs table");
    } else if (found != "key, type, value" || !keyIsPrimary) {
        return Damaged("wrong schema: the prefs table has columns (" + found +
                       ") instead of (key primary key, type, value)");
    }

    // WAL with synchronous=NORMAL: a commit is appended to the -wal file with write() before the Set
    // returns, so once it returns the operating system holds it even if this process is killed the next
    // instant; the next open replays the log. Only an operating-system crash or power loss can drop the
    // last commits (the WAL is synced at checkpoints, not per commit), and even then the file stays
    // consistent. Syncing every commit would cost milliseconds per Set, far too slow for per-frame writes.
    // A new store gets 1 KiB pages: each commit appends one page to the log, and the values are tiny.
    // Has no effect on an existing store.
    if (auto failure = queryText("PRAGMA page_size=1024", "setting its page size", text, hadRow)) return failure;
    if (auto failure = queryText("PRAGMA journal_mode=WAL", "switching it to WAL", text, hadRow)) return failure;
    if (!file_.empty() && text != "wal") {
        Debug::LogWarning("PlayerPrefs: the store " + file_.string() + " cannot use a write-ahead log here (journal mode " +
                          text + "); writes stay durable but are slower");
    }
    if (auto failure = queryText("PRAGMA synchronous=NORMAL", "setting its sync mode", text, hadRow)) return failure;
    code = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return FailureOf(db_, code, "creating its table");

    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&get_, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&put_,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll_, "DELETE FROM prefs"},
        {&all_, "SELECT key, type, value FROM prefs ORDER BY key"},
        {&begin_, "BEGIN"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Wanted& w : wanted) {
        code = sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.statement, nullptr);
        if (code != SQLITE_OK) return FailureOf(db_, code, "preparing its statements");
    }
    return std::nullopt;
}

std::string PrefsStore::Where() const {
    return file_.empty() ? std::string("the in-memory store") : "the store " + file_.string();
}

namespace {

// The write failed for want of space (on a full disk or over a size limit), not for a fault of the file.
bool IsOutOfSpace(int code, int systemErrno) {
    return (code & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG;
}

}  // namespace

// Only writes clear the failing state: a read that works says nothing about the next write.
void PrefsStore::ReportFailure(const char* what, const std::string& key) {
    if (failing_) return;
    failing_ = true;
    std::string subject = key.empty() ? std::string() : " key \"" + key + "\"";
    if (IsOutOfSpace(lastCode_, lastErrno_)) {
        Debug::LogError("PlayerPrefs: the disk is full, so " + Where() +
                        " cannot store the game's progress now; the game keeps it in memory and stores it as soon as "
                        "there is room again (closing the game before then loses it)");
        return;
    }
    Debug::LogError("PlayerPrefs: " + std::string(what) + subject + " failed in " + Where() + ": " + lastError_ +
                    " (the changes are kept in memory and written again with the next change; further failures are "
                    "not logged until a write works again)");
}

void PrefsStore::ReportSuccess(size_t caughtUp) {
    if (!failing_) return;
    failing_ = false;
    Debug::LogWarning("PlayerPrefs: " + Where() + " works again" +
                      (caughtUp > 0 ? "; the " + std::to_string(caughtUp) + " changes kept in memory are stored"
                                    : std::string()));
}

// Runs a statement to its end and resets it; keeps what went wrong for the report.
bool PrefsStore::Step(sqlite3_stmt* statement) {
    ResetOnExit reset(statement);
    int code = sqlite3_step(statement);
    if (code == SQLITE_DONE || code == SQLITE_ROW) return true;
    KeepError();
    return false;
}

void PrefsStore::KeepError() {
    lastCode_ = sqlite3_extended_errcode(db_);
    lastErrno_ = sqlite3_system_errno(db_);
    lastError_ = sqlite3_errmsg(db_);
}

bool PrefsStore::Run(sqlite3_stmt* statement, const char* what, const std::string& key) {
    if (!Step(statement)) {
        ReportFailure(what, key);
        return false;
    }
    ReportSuccess();
    return true;
}

bool PrefsStore::Has(const std::string& key) {
    if (auto change = unsaved_.find(key); change != unsaved_.end()) return change->second.has_value();
    if (unsavedRemoveAll_) return false;
    ResetOnExit reset(has_);
    BindKey(has_, key);
    int code = sqlite3_step(has_);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) {
        KeepError();
        ReportFailure("reading", key);
    }
    return false;
}

std::optional<PrefsStore::Value> PrefsStore::Get(const std::string& key) {
    if (auto change = unsaved_.find(key); change != unsaved_.end()) return change->second;
    if (unsavedRemoveAll_) return std::nullopt;
    ResetOnExit reset(get_);
    BindKey(get_, key);
    int code = sqlite3_step(get_);
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) {
        KeepError();
        ReportFailure("reading", key);
        return std::nullopt;
    }
    auto value = ValueOf(get_, 0);
    if (!value) Debug::LogWarning("PlayerPrefs: key \"" + key + "\" holds a value of unknown type; it reads as absent");
    return value;
}

void PrefsStore::BindPut(const std::string& key, const Value& value) {
    BindKey(put_, key);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(put_, 2, kTypeInt);
        sqlite3_bind_int(put_, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(put_, 2, kTypeFloat);
        sqlite3_bind_double(put_, 3, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(put_, 2, kTypeString);
        sqlite3_bind_text64(put_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

bool PrefsStore::Put(const std::string& key, const Value& value) {
    // The common case, one write and nothing waiting: a single statement, committed on its own.
    if (batchDepth_ == 0 && UnsavedCount() == 0) {
        BindPut(key, value);
        if (Run(put_, "writing", key)) return true;
        Remember(key, value);
        return false;
    }
    return Change(key, value);
}

bool PrefsStore::Remove(const std::string& key) {
    if (batchDepth_ == 0 && UnsavedCount() == 0) {
        BindKey(remove_, key);
        if (Run(remove_, "deleting", key)) return true;
        Remember(key, std::nullopt);
        return false;
    }
    return Change(key, std::nullopt);
}

bool PrefsStore::RemoveAll() {
    ForgetUnsaved();
    unsavedRemoveAll_ = true;
    return Commit();
}

bool PrefsStore::Change(const std::string& key, std::optional<Value> value) {
    Remember(key, std::move(value));
    return Commit();
}

void PrefsStore::Remember(const std::string& key, std::optional<Value> value) {
    if (auto change = unsaved_.find(key); change != unsaved_.end()) change->second = std::move(value);
    else spareChanges_.Add(unsaved_, key, std::move(value));
}

void PrefsStore::ForgetUnsaved() { spareChanges_.DropAll(unsaved_); }

bool PrefsStore::Commit() { return batchDepth_ > 0 || CommitUnsaved(); }

void PrefsStore::BeginBatch() { ++batchDepth_; }

bool PrefsStore::EndBatch() {
    if (batchDepth_ == 0) return CommitUnsaved();
    --batchDepth_;
    return Commit();
}

// Every unsaved change in one transaction: a process killed in the middle leaves none of them in the file.
bool PrefsStore::CommitUnsaved() {
    const size_t count = UnsavedCount();
    if (count == 0) return true;
    bool ok = Step(begin_);
    if (ok && unsavedRemoveAll_) ok = Step(removeAll_);
    for (auto change = unsaved_.begin(); ok && change != unsaved_.end(); ++change) {
        if (change->second) {
            BindPut(change->first, *change->second);
            ok = Step(put_);
        } else {
            BindKey(remove_, change->first);
            ok = Step(remove_);
        }
    }
    if (ok) ok = Step(commit_);
    if (!ok) {
        ReportFailure("writing", count == 1 && !unsaved_.empty() ? unsaved_.begin()->first : std::string());
        // A failed commit may leave the transaction open; what it wrote must not stay half done.
        if (!sqlite3_get_autocommit(db_)) {
            ResetOnExit reset(rollback_);
            sqlite3_step(rollback_);
        }
        return false;
    }
    ForgetUnsaved();
    unsavedRemoveAll_ = false;
    ReportSuccess(count);
    return true;
}

bool PrefsStore::Checkpoint() {
    CommitUnsaved();
    if (file_.empty()) return true;
    // TRUNCATE leaves an empty -wal file: everything written so far now lives in the store file itself.
    int code = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) {
        KeepError();
        ReportFailure("saving (checkpoint)", "");
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, PrefsStore::Value>> PrefsStore::All() {
    std::map<std::string, Value> merged;
    if (!unsavedRemoveAll_) {
        ResetOnExit reset(all_);
        int code;
        while ((code = sqlite3_step(all_)) == SQLITE_ROW) {
            std::string key = Text(all_, 0);
            if (auto value = ValueOf(all_, 1)) {
                merged.emplace(std::move(key), std::move(*value));
            } else {
                Debug::LogWarning("PlayerPrefs: key \"" + key + "\" holds a value of unknown type; it is left out");
            }
        }
        if (code != SQLITE_DONE) {
            KeepError();
            ReportFailure("listing the keys", "");
        }
    }
    for (const auto& [key, change] : unsaved_) {
        if (change) {
            merged.insert_or_assign(key, *change);
        } else {
            merged.erase(key);
        }
    }
    return {std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end())};
}

}  // namespace engine
