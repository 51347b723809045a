#pragma once
// Keeping a damaged store file for inspection instead of deleting it.
#include <filesystem>
#include <string>

namespace engine {

struct MovedAside {
    std::filesystem::path path;  // where the file now is; empty when it could not be moved
    std::string error;           // why not, when path is empty
};

// Renames `file` (a file or whatever stands at its path) to "<name>.damaged-<UTC timestamp>", and its
// "-wal", "-shm" and "-journal" companions to the same name with those suffixes, so they stay openable together.
// The companions go first: a log left behind would be replayed into the fresh store that follows.
MovedAside MoveDamagedAside(const std::filesystem::path& file);

// "20240131T235959Z": sortable, and free of characters that file systems reject.
std::string UtcTimestamp();

}  // namespace engine
