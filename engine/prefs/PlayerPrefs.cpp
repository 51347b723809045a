/*
 * Forwards the static preference calls to one process-wide store. Reads and writes ask for it
 * through Store(), which opens an in-memory one when none exists, while Open tries a file first
 * and falls back to memory step by step. Sets and DeleteKey then report to the registered
 * observer, and a Transaction holds a batch open on the store so that its changes are committed
 * together. Open, OpenInMemory and Close replace or drop the store, so a pointer obtained from
 * Store() must not be kept across them.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/DamagedFile.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {

// The one store of the process. Destroyed at exit, which closes the file cleanly.
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

// Ends several log messages, so it has to read on after "; " as well as after "and ".
const char* const kNothingKept = "an in-memory store is used instead, so nothing is kept after exit";

void UseMemory() {
    // If even this fails, Current() becomes null. That is why users of Store() test for null, and
    // the next call to Store() tries again.
    PrefsStore::OpenResult result = PrefsStore::OpenMemory();
    if (!result.store) Debug::LogError("PlayerPrefs: cannot open an in-memory store: " + result.failure.reason);
    Current() = std::move(result.store);
}

// Code that never opened a store (or runs after Close) still works, on a store that lives in memory.
PrefsStore* Store() {
    if (!Current()) {
        Debug::Log("PlayerPrefs: no store is open; opening an in-memory store, so nothing is kept after exit");
        UseMemory();
    }
    return Current().get();
}

// T must be exactly one of the alternatives of Value, since get_if matches the type and converts
// nothing: after SetInt("k", 3), GetFloat("k", 1.5f) answers 1.5, not 3.0.
template <typename T>
T Read(const std::string& key, const T& defaultValue) {
    PrefsStore* store = Store();
    if (!store) return defaultValue;
    std::optional<PrefsStore::Value> value = store->Get(key);
    // A key of another type answers the default, as if it were absent.
    if (value) {
        if (const T* typed = std::get_if<T>(&*value)) return *typed;
    }
    return defaultValue;
}

// Kept apart from the store, so an observer stays registered across Open and Close.
PlayerPrefs::Observer& Watcher() {
    static PlayerPrefs::Observer observer;
    return observer;
}

// Outside a transaction the write has been committed by now, and both are told.
void Written(const PrefsStore& store, const std::string& key) {
    if (Watcher().written) Watcher().written(key);
    if (!store.InBatch() && Watcher().committed) Watcher().committed();
}

// The result of Put is not needed here: a value that could not be written stays among the store's
// unsaved changes and goes out with a later write.
void Write(const std::string& key, PrefsStore::Value value) {
    if (PrefsStore* store = Store()) {
        store->Put(key, value);
        Written(*store, key);
    }
}

// A store that cannot be written here (a read-only folder or file): the saved progress is still the
// player's, so it is read into memory, and this session plays on from it without keeping its changes.
std::unique_ptr<PrefsStore> OpenReadOnly(const std::filesystem::path& file, const PrefsStore::OpenFailure& failure) {
    std::error_code error;
    // Also false when the file is missing or its status cannot be read; then there is no saved
    // progress to copy.
    if (!std::filesystem::is_regular_file(file, error)) {
        Debug::LogError("PlayerPrefs: cannot use the store " + file.string() + " (" + failure.reason +
                        "); it is left as it is and " + kNothingKept);
        return nullptr;
    }
    PrefsStore::OpenResult copy = PrefsStore::OpenCopyInMemory(file);
    if (!copy.store) {
        Debug::LogError("PlayerPrefs: cannot write to the store " + file.string() + " (" + failure.reason +
                        ") nor read it (" + copy.failure.reason + "); it is left as it is and " + kNothingKept);
        return nullptr;
    }
    Debug::LogError("PlayerPrefs: cannot write to the store " + file.string() + " (" + failure.reason +
                    "); the saved progress was read from it, but the changes of this session are kept in memory "
                    "only and will not be kept after exit");
    return std::move(copy.store);
}

// Opens the file store, replacing a damaged file with a fresh one; answers null (after logging) if no
// file store can be had.
std::unique_ptr<PrefsStore> OpenOnDisk(const std::filesystem::path& file) {
    PrefsStore::OpenResult result = PrefsStore::OpenFile(file);
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied, hence the
    // std::move.
    if (result.store) return std::move(result.store);

    // Another connection holds the file, so moving it aside would pull it from under its user.
    if (result.failure.kind == PrefsStore::OpenFailure::Kind::Busy) {
        Debug::LogError("PlayerPrefs: cannot use the store " + file.string() + " (" + result.failure.reason +
                        "); it is left as it is and " + kNothingKept);
        return nullptr;
    }
    if (result.failure.kind == PrefsStore::OpenFailure::Kind::Unavailable) return OpenReadOnly(file, result.failure);
    MovedAside moved = MoveDamagedAside(file);
    // An empty path means the damaged file is still in place, and opening the same path again
    // would only meet it once more.
    if (moved.path.empty()) {
        Debug::LogError("PlayerPrefs: the store " + file.string() + " is damaged (" + result.failure.reason +
                        ") and " + moved.error + "; " + kNothingKept);
        return nullptr;
    }
    Debug::LogError("PlayerPrefs: the store " + file.string() + " is damaged (" + result.failure.reason +
                    "); it was moved aside to " + moved.path.string() + " and a fresh store was started");
    // Tried once only; a second failure of whatever kind answers null, and Open turns to memory.
    PrefsStore::OpenResult fresh = PrefsStore::OpenFile(file);
    if (!fresh.store) {
        Debug::LogError("PlayerPrefs: cannot create a fresh store " + file.string() + " (" + fresh.failure.reason +
                        "); " + kNothingKept);
    }
    return std::move(fresh.store);
}

}  // namespace

// Opens an in-memory store if there is none, so even a first use inside a transaction is batched.
PlayerPrefs::Transaction::Transaction() : store_(Store()) {
    if (store_) store_->BeginBatch();
}

// A store closed or replaced meanwhile took its batch with it.
PlayerPrefs::Transaction::~Transaction() {
    if (!store_ || store_ != Current().get()) return;
    store_->EndBatch();
    // Two nested transactions take the batch depth through 1, 2, 1, 0: after the inner one ends
    // InBatch is still true and nothing is reported; the outer one reaches 0 and reports.
    if (!store_->InBatch() && Watcher().committed) Watcher().committed();
}

// Replaces the previous observer; passing an empty Observer turns the reports off.
void PlayerPrefs::Observe(Observer observer) { Watcher() = std::move(observer); }

// Asks Current() rather than Store(), so that a mere question does not open a store.
size_t PlayerPrefs::UnsavedChanges() { return Current() ? Current()->UnsavedCount() : 0; }

bool PlayerPrefs::HasKey(const std::string& key) {
    PrefsStore* store = Store();
    return store && store->Has(key);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Read<int>(key, defaultValue); }
// The argument's static type picks the alternative stored, here int, and with it the type a later
// Get must ask for.
void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Read<float>(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Write(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

// The observer is told even if the key did not exist, since removing an absent key succeeds too.
void PlayerPrefs::DeleteKey(const std::string& key) {
    if (PrefsStore* store = Store()) {
        store->Remove(key);
        Written(*store, key);
    }
}

// Inside a transaction this drops the changes gathered so far and marks the table for emptying:
// Set a, DeleteAll, Set b leaves only b.
void PlayerPrefs::DeleteAll() {
    if (PrefsStore* store = Store()) store->RemoveAll();
}

// Checkpoint first tries to store changes still waiting in memory. Without a store there is
// nothing to do, and none is opened.
void PlayerPrefs::Save() {
    if (Current()) Current()->Checkpoint();
}

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    // The old store must go first: it holds its file locked, so reopening the same folder would
    // find it busy.
    Close();
    if (dataDir.empty()) {
        Debug::LogError(std::string("PlayerPrefs: no data folder was given; ") + kNothingKept);
        UseMemory();
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    // Judged by the error code, because create_directories also returns false when the folder
    // already exists.
    if (error) {
        Debug::LogError("PlayerPrefs: cannot create the data folder " + dataDir.string() + " (" + error.message() +
                        "); " + kNothingKept);
        UseMemory();
        return;
    }
    Current() = OpenOnDisk(dataDir / kStoreFileName);
    // Null has been logged by now. A read-only store's in-memory copy is not null, so it is kept.
    if (!Current()) UseMemory();
}

void PlayerPrefs::OpenInMemory() {
    Close();
    UseMemory();
}

// Destroying the store makes a last attempt to commit unsaved changes, including those of a
// transaction still open.
void PlayerPrefs::Close() { Current().reset(); }

// True for an in-memory store as well, including one opened by first use.
bool PlayerPrefs::IsOpen() { return Current() != nullptr; }

std::filesystem::path PlayerPrefs::StorePath() { return Current() ? Current()->File() : std::filesystem::path(); }

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    std::vector<Entry> entries;
    PrefsStore* store = Store();
    if (!store) return entries;
    // The store returns a fresh vector that lives until the loop ends, so keys and strings can be
    // moved out of it.
    for (auto& [key, value] : store->All()) {
        // Only the field matching the type is filled: an int 7 leaves floatValue at 0 and
        // stringValue empty.
        Entry entry;
        entry.key = std::move(key);
        if (const int* number = std::get_if<int>(&value)) {
            entry.type = Entry::Type::Int;
            entry.intValue = *number;
        } else if (const float* real = std::get_if<float>(&value)) {
            entry.type = Entry::Type::Float;
            entry.floatValue = *real;
        } else {
            entry.type = Entry::Type::String;
            entry.stringValue = std::move(std::get<std::string>(value));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace engine
