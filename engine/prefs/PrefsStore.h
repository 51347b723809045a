#pragma once
// One SQLite connection holding the preference table, with its statements prepared once.
// Opening reports why it failed for the caller to act on; later failures are logged here. Never throws.
//
// Changes not yet in the file live in `unsaved_`: the changes of an open batch, and those whose write
// failed (a full disk, an I/O error). Reads see them, and every later write tries to commit all of them
// again in one transaction, so the file always holds a state the game was in, and catches up as soon as
// a write works again.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/SpareNodes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Why a store file could not be opened. Damaged: the file's content (or what stands at its path) is
    // unusable and it should be moved aside. Busy: another process holds it. Unavailable: the file may be
    // fine but cannot be written here (read-only, disk full, folder not writable). Leave the last two where
    // they are.
    struct OpenFailure {
        enum class Kind { Damaged, Busy, Unavailable };
        Kind kind = Kind::Unavailable;
        std::string reason;
    };
    struct OpenResult {
        std::unique_ptr<PrefsStore> store;  // null when failure is set
        OpenFailure failure;
    };

    static OpenResult OpenFile(const std::filesystem::path& file);
    static OpenResult OpenMemory();
    // An in-memory store holding what the file holds (its write-ahead log replayed), for a file that can
    // be read but not written. The file and its companions are copied to a private temporary folder,
    // read there and the copy removed: the original is never opened, so nothing of it changes.
    static OpenResult OpenCopyInMemory(const std::filesystem::path& file);

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A read that fails answers nothing; a write that fails answers false. Both log the failure.
    bool Has(const std::string& key);
    std::optional<Value> Get(const std::string& key);
    // Outside a batch a write is committed before it returns (with the unsaved changes of failed writes);
    // within one it waits for the batch's end. It answers false when it could not be committed now.
    bool Put(const std::string& key, const Value& value);
    bool Remove(const std::string& key);
    bool RemoveAll();
    bool Checkpoint();
    std::vector<std::pair<std::string, Value>> All();

    // Batches nest; the writes of all of them are committed together when the outermost one ends.
    void BeginBatch();
    bool EndBatch();
    // Changes that are not in the file yet (none in a healthy store outside a batch).
    size_t UnsavedCount() const { return unsaved_.size() + (unsavedRemoveAll_ ? 1 : 0); }
    bool InBatch() const { return batchDepth_ > 0; }

    const std::filesystem::path& File() const { return file_; }  // empty in memory

private:
    PrefsStore(sqlite3* db, std::filesystem::path file);
    static OpenResult OpenConnection(const std::string& location, std::filesystem::path file);
    std::optional<OpenFailure> Prepare();
    bool Run(sqlite3_stmt* statement, const char* what, const std::string& key);
    bool Step(sqlite3_stmt* statement);
    void KeepError();
    void BindPut(const std::string& key, const Value& value);
    bool Change(const std::string& key, std::optional<Value> value);
    void Remember(const std::string& key, std::optional<Value> value);  // into unsaved_
    void ForgetUnsaved();                                                 // unsaved_ emptied, its entries kept
    bool Commit();
    bool CommitUnsaved();
    void ReportFailure(const char* what, const std::string& key);
    void ReportSuccess(size_t caughtUp = 0);
    std::string Where() const;

    sqlite3* db_;
    std::filesystem::path file_;
    bool failing_ = false;  // a run of failures is logged once, not once per frame
    // The last failed step, kept before the statement's reset clears it.
    int lastCode_ = 0;
    int lastErrno_ = 0;
    std::string lastError_;
    int batchDepth_ = 0;
    // key -> its new value, or nothing for a deleted key; applied after the delete-all, if one is due.
    std::map<std::string, std::optional<Value>> unsaved_;
    // Entries of committed changes, kept for the next ones: a frame's writes allocate nothing.
    SpareNodes<std::map<std::string, std::optional<Value>>> spareChanges_{64};
    bool unsavedRemoveAll_ = false;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace engine
