#pragma once
// The key-value preference store: a flat set of string keys, each holding an int, a float or a string.
// Every Set is on disk when it returns (see PrefsStore.cpp for what that guarantees), unless a
// Transaction is open: then it lands with the others when the transaction ends. Main thread only.
// While open, the store file is held by this process alone: another process opening it waits, then
// falls back to memory. A write that fails (a full disk) is kept in memory, read back as written, and
// stored with the next write that works.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PrefsStore;

class PlayerPrefs {
public:
    // Several writes that land together: every Set and Delete made while a Transaction lives is
    // committed in one step when the outermost one ends, so a process killed at any moment leaves all
    // of them in the file or none. Reads inside see the new values at once. Transactions nest.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PrefsStore* store_;
    };

    // A key exists whatever its type; a Get of another type than the key holds answers the default.
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every Set is already durable; Save only folds the write-ahead log back into the store file.
    static void Save();

    // Store management, for hosts and tests. Without an Open, the first use opens an in-memory store.
    // Open creates the folder and opens dataDir/"prefs.sqlite"; a damaged file there is moved aside and a
    // fresh store takes its place; a file that can be read but not written (a read-only folder) is read
    // into an in-memory store; when no file store can be had, an empty in-memory one is used. All logged.
    static void Open(const std::filesystem::path& dataDir);
    static void OpenInMemory();  // a fresh store that lives until Close
    static void Close();
    static bool IsOpen();
    static std::filesystem::path StorePath();  // empty for an in-memory store or none
    // Changes not in the store file yet: those of an open Transaction, and writes that failed.
    static size_t UnsavedChanges();

    // The data folder: the flag if given, else env HOSPITAL_DATA_DIR, else $XDG_DATA_HOME/hospital,
    // else ~/.local/share/hospital.
    static std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& flag);

    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };
    // Every key, sorted by key (byte order); the headless snapshot dumps this.
    static std::vector<Entry> All();

    // For tests that stop the process at chosen moments: `written` runs after every Set or Delete with its
    // key (inside a Transaction the write has not reached the file yet), `committed` after every commit
    // to the file (a write outside a Transaction, the end of the outermost one). Empty ones are skipped.
    struct Observer {
        std::function<void(const std::string& key)> written;
        std::function<void()> committed;
    };
    static void Observe(Observer observer);

    static constexpr const char* kStoreFileName = "prefs.sqlite";
};

}  // namespace engine
