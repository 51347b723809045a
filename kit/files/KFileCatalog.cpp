/*
 * Turns the (hash, localPath) records of a catalog into JSON text and back, and connects the
 * catalog template in the header to file access, logging and delayed calls. Loading runs from
 * ReadCatalogFile to CatalogFromJson, which drops unusable entries one by one but gives up on a
 * document of the wrong shape. A change goes through ScheduleCatalogSave, whose callable later
 * writes the CatalogToJson text with WriteCatalogFile. FlushCatalogSave must run while the catalog
 * behind the callable still exists, because it may call it at once.
 */
#include "kit/files/KFileCatalog.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "kit/files/KFileIO.h"
#include "kit/update/KAsync.h"

namespace kit {

std::string KCatalogEntry::ToString() const { return "{hash:\"" + hash + "\", localPath:\"" + localPath + "\"}"; }

namespace detail {

std::string CatalogToJson(const std::vector<CatalogRecord>& records) {
    // ordered_json keeps the order of insertion, so the assignments below fix the order of members
    // in the file.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& [hash, localPath] : records) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["hash"] = hash;
        entry["localPath"] = localPath;
        entries.push_back(std::move(entry));
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["_entries"] = std::move(entries);
    // Invalid UTF-8 in a hash is replaced rather than making the whole save fail.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::vector<CatalogRecord>> CatalogFromJson(const std::string& text, const std::string& fileName) {
    // With exceptions turned off, broken text gives a discarded value, which the next test catches
    // together with valid JSON that is not an object.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        CatalogWarning("Catalog " + fileName + " is not a JSON object: it is read as empty");
        return std::nullopt;
    }
    std::vector<CatalogRecord> records;
    auto entries = document.find("_entries");
    // A document without "_entries" is a valid, empty catalog: it gives an empty list and no
    // warning, unlike the wrong type below.
    if (entries == document.end()) return records;
    if (!entries->is_array()) {
        CatalogWarning("Catalog " + fileName + ": \"_entries\" is not an array: it is read as empty");
        return std::nullopt;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        const nlohmann::json& entry = (*entries)[i];
        const auto hash = entry.is_object() ? entry.find("hash") : entry.end();
        // The order of the tests matters: the iterator may be dereferenced only once the entry is
        // known to be an object that has the member.
        if (!entry.is_object() || hash == entry.end() || !hash->is_string() || IsBlank(hash->get<std::string>())) {
            CatalogWarning("Catalog " + fileName + ": entry " + std::to_string(i) + " has no hash and is skipped");
            continue;
        }
        // A missing or non-string localPath does not cost the entry; it is kept with an empty
        // path.
        std::string localPath;
        if (auto path = entry.find("localPath"); path != entry.end() && path->is_string()) localPath = path->get<std::string>();
        records.emplace_back(hash->get<std::string>(), localPath);
    }
    return records;
}

bool IsBlank(const std::string& text) {
    // An empty string counts as blank, since all_of holds for an empty range. The unsigned char
    // parameter keeps bytes above 127 from reaching isspace as negative values, which is
    // undefined.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

void CatalogWarning(const std::string& message) { engine::Debug::LogWarning(message); }

std::optional<std::string> ReadCatalogFile(const std::string& fileName) { return KFileIO::ReadText(fileName); }

bool WriteCatalogFile(const std::string& fileName, const std::string& text) { return KFileIO::WriteText(fileName, text); }

void ScheduleCatalogSave(const Callable<void()>& save) { KAsync::DelayCall(save, 0, {}, true); }

void FlushCatalogSave(const Callable<void()>& save) {
    if (!KAsync::IsScheduled(save)) return;
    // The scheduled call is cancelled first, so it can not fire a second time after the catalog it
    // points to has been destroyed.
    KAsync::Kill(save);
    save();
}

}  // namespace detail

}  // namespace kit
