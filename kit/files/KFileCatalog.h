#pragma once
// A persistent catalog of entries keyed by a hash string, saved as a JSON file under the persistent root:
//   {"_entries":[{"hash":"...","localPath":"..."},...]}
// written without whitespace, members in that order. It is read on first use (or at construction) and
// saved at the next frame pass after a change, so several changes in one frame make one write.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/update/Callable.h"

namespace kit {

struct KCatalogEntry {
    virtual ~KCatalogEntry() = default;
    std::string hash;
    std::string localPath;
    virtual std::string ToString() const;
};

namespace detail {
using CatalogRecord = std::pair<std::string, std::string>;  // (hash, localPath)
std::string CatalogToJson(const std::vector<CatalogRecord>& records);
// The records of a catalog file; nothing (with a warning naming the file) when it is not one.
std::optional<std::vector<CatalogRecord>> CatalogFromJson(const std::string& text, const std::string& fileName);
bool IsBlank(const std::string& text);
void CatalogWarning(const std::string& message);
std::optional<std::string> ReadCatalogFile(const std::string& fileName);
bool WriteCatalogFile(const std::string& fileName, const std::string& text);
void ScheduleCatalogSave(const Callable<void()>& save);
// A save still scheduled runs now, so a catalog that goes away loses nothing.
void FlushCatalogSave(const Callable<void()>& save);
}  // namespace detail

template <class TEntry>
class KFileCatalogT {
    static_assert(std::is_base_of_v<KCatalogEntry, TEntry>, "catalog entries derive from KCatalogEntry");

public:
    KFileCatalogT(std::string catalogFileName, bool doLoad) : _catalogFileName(std::move(catalogFileName)) {
        if (doLoad) Load();
    }
    virtual ~KFileCatalogT() { detail::FlushCatalogSave(SaveCall()); }
    KFileCatalogT(const KFileCatalogT&) = delete;
    KFileCatalogT& operator=(const KFileCatalogT&) = delete;

    std::shared_ptr<TEntry> Get(const std::string& hash) {
        LoadIfNeeded();
        auto found = _map.find(hash);
        return found == _map.end() ? nullptr : found->second;
    }
    std::optional<std::string> GetLocalPath(const std::string& hash) {
        auto entry = Get(hash);
        return entry ? std::optional<std::string>(entry->localPath) : std::nullopt;
    }
    bool Add(std::shared_ptr<TEntry> entry) {
        if (!entry || detail::IsBlank(entry->hash)) {
            detail::CatalogWarning("Invalid entry: " + (entry ? entry->ToString() : std::string("null")) +
                                   " (hash == null or empty)");
            return false;
        }
        LoadIfNeeded();
        if (_map.count(entry->hash)) {
            detail::CatalogWarning("Hash existed: " + entry->hash);
            return false;
        }
        _map.emplace(entry->hash, entry);
        _entries.push_back(std::move(entry));
        detail::ScheduleCatalogSave(SaveCall());
        return true;
    }
    bool Remove(const std::string& hash) {
        if (detail::IsBlank(hash)) {
            detail::CatalogWarning("Invalid hash!");
            return false;
        }
        LoadIfNeeded();
        if (_map.erase(hash) == 0) return false;
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if ((*it)->hash == hash) {
                _entries.erase(std::next(it).base());
                break;
            }
        }
        detail::ScheduleCatalogSave(SaveCall());
        return true;
    }

    const std::vector<std::shared_ptr<TEntry>>& entries() const { return _entries; }
    bool loaded() const { return _loaded; }
    const std::string& catalogFileName() const { return _catalogFileName; }

protected:
    void Load() {
        if (_loaded) {
            detail::CatalogWarning("Load() called before!");
            return;
        }
        _loaded = true;
        const std::optional<std::string> text = detail::ReadCatalogFile(_catalogFileName);
        if (!text || text->empty()) return;
        const auto records = detail::CatalogFromJson(*text, _catalogFileName);
        if (!records) return;
        for (const auto& [hash, localPath] : *records) {
            auto entry = std::make_shared<TEntry>();
            entry->hash = hash;
            entry->localPath = localPath;
            _entries.push_back(std::move(entry));
        }
        RebuildMap();
    }
    void RebuildMap() {
        _map.clear();
        // A file that holds a hash twice (the writer never makes one) keeps the first.
        for (const auto& entry : _entries) _map.emplace(entry->hash, entry);
    }
    void Save() {
        if (!_loaded) {
            detail::CatalogWarning("Something wrong! Can not save without read first");
            return;
        }
        std::vector<detail::CatalogRecord> records;
        records.reserve(_entries.size());
        for (const auto& entry : _entries) records.emplace_back(entry->hash, entry->localPath);
        detail::WriteCatalogFile(_catalogFileName, detail::CatalogToJson(records));
    }
    void LoadIfNeeded() {
        if (!_loaded) Load();
    }

    std::vector<std::shared_ptr<TEntry>> _entries;
    bool _loaded = false;
    std::string _catalogFileName;
    std::unordered_map<std::string, std::shared_ptr<TEntry>> _map;

private:
    // The save is its own id, so the changes of one frame share one scheduled save.
    Callable<void()> SaveCall() { return Callable<void()>(this, &KFileCatalogT::Save); }
};

// The plain catalog of (hash, local path) entries.
class KFileCatalog : public KFileCatalogT<KCatalogEntry> {
public:
    KFileCatalog(std::string catalogFileName, bool doLoad) : KFileCatalogT(std::move(catalogFileName), doLoad) {}
    using KFileCatalogT::Add;
    bool Add(const std::string& hash, const std::string& localPath) {
        auto entry = std::make_shared<KCatalogEntry>();
        entry->hash = hash;
        entry->localPath = localPath;
        return Add(std::move(entry));
    }
};

}  // namespace kit
