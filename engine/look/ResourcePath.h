#pragma once
#include <string>

namespace engine {
// Empty when `path` names a file under the assets folder (relative, never climbing out with ".."),
// else a sentence saying what is wrong with it. Textures named by assets are checked with it.
std::string CheckResourcePath(const std::string& path);
}  // namespace engine
