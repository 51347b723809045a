#pragma once
// assets/ProjectSettings.json: layers, tags, which layers meet, the physics step and the scene list.
//
//   {"layers": {"8": "Zone", "9": "Player"}, "tags": ["Player", "Money"],
//    "ignoreCollisions": [["Zone", "Zone"]], "fixedTimestep": 0.02,
//    "scenes": [{"name": "Boot", "path": "Scenes/Boot"}, {"name": "Hospital", "path": "Scenes/Hospital"}]}
#include <filesystem>

namespace engine {

// Applies the settings file; throws AssetError naming the file and the bad value.
void LoadProjectSettings(const std::filesystem::path& file);
// The settings file of the assets folder, when there is one.
void LoadProjectSettings();

}  // namespace engine
