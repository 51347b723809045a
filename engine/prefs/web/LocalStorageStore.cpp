// The preference store in a browser page: the page's local storage, which the browser writes through
// before a call returns, so a reload or a closed tab keeps every committed write. A store is a key
// prefix ("hospital-prefs:" and its file's path); a store in memory lives in a map of the page.
//
// A value is kept as text: "i" and the integer, "f" and the float's shortest exact digits, or "s" and
// the string. A commit of several changes first writes them all as one journal entry, then applies them
// and drops the journal; opening replays a journal that is still there, so a tab closed in the middle of
// a commit comes back with all of it.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace engine {

namespace {

// The storage of a prefix: the page's local storage, or a map of this page for "memory:" prefixes.
// Every call answers null or 0 when the storage refuses (no storage, quota exceeded).
EM_JS(void, hospital_prefs_define, (), {
    if (Module.hospitalPrefs) return;
    var memory = {};
    function keysOf(storage) {
        var out = [];
        for (var i = 0; i < storage.length; ++i) out.push(storage.key(i));
        return out;
    }
    function storageOf(prefix) {
        if (prefix.indexOf('memory:') === 0) {
            if (!memory[prefix]) memory[prefix] = new Map();
            var map = memory[prefix];
            return {
                getItem: function(k) { return map.has(k) ? map.get(k) : null; },
                setItem: function(k, v) { map.set(k, String(v)); },
                removeItem: function(k) { map.delete(k); },
                keys: function() { return Array.from(map.keys()); }
            };
        }
        var s = window.localStorage;
        return {
            getItem: function(k) { return s.getItem(k); },
            setItem: function(k, v) { s.setItem(k, v); },
            removeItem: function(k) { s.removeItem(k); },
            keys: function() { return keysOf(s); }
        };
    }
    function journal(prefix) { return prefix + '#journal'; }
    function apply(storage, prefix, batch) {
        var keys = batch.removeAll ? storage.keys() : [];
        for (var i = 0; i < keys.length; ++i)
            if (keys[i].indexOf(prefix + '/') === 0) storage.removeItem(keys[i]);
        for (var j = 0; j < batch.changes.length; ++j) {
            var key = prefix + '/' + batch.changes[j][0], value = batch.changes[j][1];
            if (value === null) storage.removeItem(key);
            else storage.setItem(key, value);
        }
    }
    Module.hospitalPrefs = {
        open: function(prefix) {
            var storage = storageOf(prefix);
            var pending = storage.getItem(journal(prefix));
            if (pending !== null) {
                apply(storage, prefix, JSON.parse(pending));
                storage.removeItem(journal(prefix));
            }
        },
        get: function(prefix, key) { return storageOf(prefix).getItem(prefix + '/' + key); },
        commit: function(prefix, text) {
            var storage = storageOf(prefix);
            var batch = JSON.parse(text);
            var several = batch.removeAll || batch.changes.length > 1;
            if (several) storage.setItem(journal(prefix), text);
            apply(storage, prefix, batch);
            if (several) storage.removeItem(journal(prefix));
        },
        drop: function(prefix) { delete memory[prefix]; },
        all: function(prefix) {
            var storage = storageOf(prefix), keys = storage.keys(), out = {};
            for (var i = 0; i < keys.length; ++i)
                if (keys[i].indexOf(prefix + '/') === 0) out[keys[i].substring(prefix.length + 1)] = storage.getItem(keys[i]);
            return JSON.stringify(out);
        }
    };
});

EM_JS(char*, hospital_prefs_call, (const char* what, const char* prefix, const char* argument), {
    try {
        hospital_prefs_define();
        var result = Module.hospitalPrefs[UTF8ToString(what)](UTF8ToString(prefix), UTF8ToString(argument));
        var text = result === undefined ? String() : result;
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1;
        var out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        Module.hospitalPrefsError = String(e);
        return 0;
    }
});

EM_JS(char*, hospital_prefs_last_error, (), {
    var text = Module.hospitalPrefsError || 'the browser refused';
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Runs one storage call; the answer, or nothing when the storage answered null or refused.
std::optional<std::string> Call(const char* what, const std::string& prefix, const std::string& argument = {}) {
    char* out = hospital_prefs_call(what, prefix.c_str(), argument.c_str());
    if (!out) return std::nullopt;
    std::string text(out);
    std::free(out);
    return text;
}

std::string LastError() {
    char* out = hospital_prefs_last_error();
    std::string text(out);
    std::free(out);
    return text;
}

std::string Encode(const PrefsStore::Value& value) {
    if (const int* i = std::get_if<int>(&value)) return "i" + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(*f));  // enough to come back exactly
        return std::string("f") + digits;
    }
    return "s" + std::get<std::string>(value);
}

std::optional<PrefsStore::Value> Decode(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const std::string body = text.substr(1);
    char* end = nullptr;
    if (text[0] == 'i') {
        const long v = std::strtol(body.c_str(), &end, 10);
        if (!body.empty() && *end == '\0' && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    } else if (text[0] == 'f') {
        const float v = std::strtof(body.c_str(), &end);
        if (!body.empty() && *end == '\0') return v;
    } else if (text[0] == 's') {
        return body;
    }
    return std::nullopt;
}

std::string PrefixOf(const std::filesystem::path& file) { return "hospital-prefs:" + file.string(); }

// A store in memory is known by its address for as long as it lives.
std::string PrefixOf(const PrefsStore& store) {
    return store.File().empty() ? "memory:" + std::to_string(reinterpret_cast<std::uintptr_t>(&store)) : PrefixOf(store.File());
}

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

PrefsStore::~PrefsStore() {
    CommitUnsaved();
    if (file_.empty()) Call("drop", PrefixOf(*this));
}

PrefsStore::OpenResult PrefsStore::OpenConnection(const std::string&, std::filesystem::path file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(nullptr, std::move(file)));
    if (!Call("open", PrefixOf(*store)))
        return {nullptr, {OpenFailure::Kind::Unavailable, "the page's local storage cannot be used: " + LastError()}};
    return {std::move(store), {}};
}

PrefsStore::OpenResult PrefsStore::OpenFile(const std::filesystem::path& file) { return OpenConnection({}, file); }
PrefsStore::OpenResult PrefsStore::OpenMemory() { return OpenConnection({}, {}); }

// Local storage is never read-only, so this is only reached from a failed open: the copy is what the
// storage holds, kept in memory.
PrefsStore::OpenResult PrefsStore::OpenCopyInMemory(const std::filesystem::path& file) {
    OpenResult copy = OpenMemory();
    const std::string prefix = PrefixOf(file);
    if (const auto all = Call("all", prefix)) {
        for (const auto& [key, text] : nlohmann::json::parse(*all).items())
            if (auto value = Decode(text.get<std::string>())) copy.store->Put(key, *value);
    }
    return copy;
}

bool PrefsStore::Has(const std::string& key) { return Get(key).has_value(); }

std::optional<PrefsStore::Value> PrefsStore::Get(const std::string& key) {
    if (auto change = unsaved_.find(key); change != unsaved_.end()) return change->second;
    if (unsavedRemoveAll_) return std::nullopt;
    const std::optional<std::string> text = Call("get", PrefixOf(*this), key);
    if (!text) return std::nullopt;
    std::optional<Value> value = Decode(*text);
    if (!value) Debug::LogWarning("PlayerPrefs: key \"" + key + "\" holds a value of unknown type; it is left out");
    return value;
}

bool PrefsStore::Put(const std::string& key, const Value& value) { return Change(key, value); }
bool PrefsStore::Remove(const std::string& key) { return Change(key, std::nullopt); }

bool PrefsStore::RemoveAll() {
    unsaved_.clear();
    unsavedRemoveAll_ = true;
    return batchDepth_ > 0 || CommitUnsaved();
}

bool PrefsStore::Change(const std::string& key, std::optional<Value> value) {
    unsaved_.insert_or_assign(key, std::move(value));
    return batchDepth_ > 0 || CommitUnsaved();
}

// Every write is in the storage when the call returns: nothing to fold in.
bool PrefsStore::Checkpoint() { return CommitUnsaved(); }

void PrefsStore::BeginBatch() { ++batchDepth_; }

bool PrefsStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    return batchDepth_ > 0 || CommitUnsaved();
}

bool PrefsStore::CommitUnsaved() {
    const size_t count = UnsavedCount();
    if (count == 0) return true;
    nlohmann::json changes = nlohmann::json::array();
    for (const auto& [key, value] : unsaved_) changes.push_back({key, value ? nlohmann::json(Encode(*value)) : nlohmann::json()});
    const nlohmann::json batch = {{"removeAll", unsavedRemoveAll_}, {"changes", changes}};
    if (!Call("commit", PrefixOf(*this), batch.dump())) {
        // Kept for the next write to try again, as on the desktop; said once per run of failures.
        if (!failing_) Debug::LogError("PlayerPrefs: the page's local storage refused a write (" + LastError() +
                                       "); progress is kept in memory until a write works again");
        failing_ = true;
        return false;
    }
    if (failing_) Debug::Log("PlayerPrefs: the page's local storage takes writes again; " + std::to_string(count) + " caught up");
    failing_ = false;
    unsaved_.clear();
    unsavedRemoveAll_ = false;
    return true;
}

std::vector<std::pair<std::string, PrefsStore::Value>> PrefsStore::All() {
    std::map<std::string, Value> merged;
    if (!unsavedRemoveAll_) {
        if (const auto all = Call("all", PrefixOf(*this))) {
            for (const auto& [key, text] : nlohmann::json::parse(*all).items()) {
                if (auto value = Decode(text.get<std::string>())) merged.emplace(key, std::move(*value));
                else Debug::LogWarning("PlayerPrefs: key \"" + key + "\" holds a value of unknown type; it is left out");
            }
        }
    }
    for (const auto& [key, change] : unsaved_) {
        if (change) merged.insert_or_assign(key, *change);
        else merged.erase(key);
    }
    return {std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end())};
}

}  // namespace engine
