#pragma once
// Scene files and templates: trees of objects with their components and scene-set fields.
//
//   {"objects": [
//     {"name": "Managers", "id": "managers", "layer": "Default", "tag": "Untagged", "active": true,
//      "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"type": "PoolManager", "enabled": true, "fields": {"_poolParent": "pool"}}],
//      "children": [ ... ],
//      "template": "Templates/Patient"}        (optional: the object is a copy of this template)
//   ]}
//
// A reference field names an object of the same file by its "id" or its path of names
// ("Managers/Pool"), or an asset as "asset:<resource path>". A component field given an object gets
// that object's component of the field's type.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Builds the document's objects outside the scene and returns the roots. Throws AssetError naming
// `label` (the file) and the JSON path of the bad value; nothing is left behind on error.
std::vector<GameObject*> BuildObjects(const nlohmann::json& document, const std::string& label);
// One template object (the "object" of a template file).
GameObject* BuildTemplate(const nlohmann::json& object, const std::string& label);

std::vector<GameObject*> LoadSceneFile(const std::filesystem::path& file);

// Lets SceneManager load scenes by resource path.
void InstallSceneLoader();

}  // namespace engine
