#pragma once
// One SQLite connection holding the preference table, with its statements prepared once.
// Opening reports why it failed for the caller to act on; later failures are logged here. Never throws.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Why a store file could not be opened. Damaged: the file's content (or what stands at its path) is
    // unusable and it should be moved aside. Unavailable: the file may be fine but cannot be used now
    // (locked by another process, read-only, disk full, folder not writable); leave it where it is.
    struct OpenFailure {
        enum class Kind { Damaged, Unavailable };
        Kind kind = Kind::Unavailable;
        std::string reason;
    };
    struct OpenResult {
        std::unique_ptr<PrefsStore> store;  // null when failure is set
        OpenFailure failure;
    };

    static OpenResult OpenFile(const std::filesystem::path& file);
    static OpenResult OpenMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A read that fails answers nothing; a write that fails answers false. Both log the failure.
    bool Has(const std::string& key);
    std::optional<Value> Get(const std::string& key);
    bool Put(const std::string& key, const Value& value);
    bool Remove(const std::string& key);
    bool RemoveAll();
    bool Checkpoint();
    std::vector<std::pair<std::string, Value>> All();

    const std::filesystem::path& File() const { return file_; }  // empty in memory

private:
    PrefsStore(sqlite3* db, std::filesystem::path file);
    static OpenResult OpenConnection(const std::string& location, std::filesystem::path file);
    std::optional<OpenFailure> Prepare();
    bool Run(sqlite3_stmt* statement, const char* what, const std::string& key);
    void ReportFailure(const char* what, const std::string& key);
    void ReportSuccess();
    std::string Where() const;

    sqlite3* db_;
    std::filesystem::path file_;
    bool failing_ = false;  // a run of failures is logged once, not once per frame
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};

}  // namespace engine
