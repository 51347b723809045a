/*
 * Judges a path by its text alone, without looking at the disk; an empty path passes.
 */
#include "engine/look/ResourcePath.h"

#include <filesystem>

namespace engine {

std::string CheckResourcePath(const std::string& path) {
    const std::filesystem::path p(path);
    if (p.is_absolute() || (!path.empty() && (path[0] == '/' || path[0] == '\\')))
        return "'" + path + "' is an absolute path; files are named by their path under the assets folder";
    // Any ".." part is refused, so "a/../b" fails too although it stays inside.
    for (const auto& part : p)
        if (part == "..") return "'" + path + "' leaves the assets folder";
    return {};
}

}  // namespace engine
