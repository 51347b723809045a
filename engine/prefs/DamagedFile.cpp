/*
 * Renames a damaged store and its companion files to a free name built from the UTC time, which
 * clears the old path for a new store. The target name is settled before anything moves, then the
 * companions go, then the file itself. The first rename that fails ends the work and returns a
 * message with an empty path.
 */
#include "engine/prefs/DamagedFile.h"

#include <chrono>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

// The write-ahead log, its index, and the rollback journal used where WAL is unavailable.
const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return file.parent_path() / (file.filename().string() + suffix);
}

bool Taken(const std::filesystem::path& base) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as taken too.
    if (std::filesystem::exists(std::filesystem::symlink_status(base, error))) return true;
    for (const char* companion : kCompanions) {
        if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(base, companion), error))) return true;
    }
    return false;
}

}  // namespace

std::string UtcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

MovedAside MoveDamagedAside(const std::filesystem::path& file) {
    // Two damaged stores within one second must not overwrite each other.
    std::filesystem::path target = WithSuffix(file, ".damaged-" + UtcTimestamp());
    // The second candidate ends in -2, the next in -3, each with the time read afresh.
    for (int n = 2; Taken(target); ++n) {
        target = WithSuffix(file, ".damaged-" + UtcTimestamp() + "-" + std::to_string(n));
    }
    std::error_code error;
    for (const char* companion : kCompanions) {
        std::filesystem::path from = WithSuffix(file, companion);
        // Companions are optional: an absent one is skipped without an error.
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, error))) continue;
        std::filesystem::rename(from, WithSuffix(target, companion), error);
        if (error) return {{}, "cannot move " + from.string() + " aside: " + error.message()};
    }
    std::filesystem::rename(file, target, error);
    if (error) return {{}, "cannot move it aside: " + error.message()};
    return {target, {}};
}

}  // namespace engine
