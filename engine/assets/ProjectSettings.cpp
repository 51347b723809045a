/*
 * Reads the project settings JSON and applies it to state shared by the whole engine: the layer
 * and tag tables, the collision pairs, the physics step and the list of scenes. Each section is
 * optional and is checked and applied in turn, so when a bad value throws, the sections before it
 * have already taken effect. Layers are read before the collision pairs because the pairs refer to
 * layers by name.
 */
#include "engine/assets/ProjectSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"

namespace engine {

using nlohmann::json;

void LoadProjectSettings(const std::filesystem::path& file) {
    const std::string label = file.string();
    // Always throws, so the code after each check can rely on the condition it tested.
    auto fail = [&](const std::string& path, const std::string& message) {
        throw AssetError(label + ": " + path + ": " + message);
    };
    const json document = ParseJsonText(ReadTextFile(file), label);
    if (!document.is_object()) fail("/", "expected an object");
    // Runs before any setting is changed, so a misspelt key leaves the engine's state as it was.
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "layers" && it.key() != "tags" && it.key() != "ignoreCollisions" && it.key() != "fixedTimestep" &&
            it.key() != "scenes")
            fail("/" + it.key(), "unknown key");

    // Done even when the file has no "layers", so names from a settings file loaded earlier don't
    // carry over.
    Layers::ResetToDefaults();
    if (document.contains("layers")) {
        const json& layers = document["layers"];
        if (!layers.is_object()) fail("/layers", "expected an object of layer number to name");
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            int index = -1;
            // The whole key must be a number: "8" gives 8, while "8a" stops after one character
            // and is set back to -1. Text without a number, or one too large for int, makes stoi
            // throw; index then keeps its -1 and the range check reports it.
            try {
                size_t used = 0;
                index = std::stoi(it.key(), &used);
                if (used != it.key().size()) index = -1;
            } catch (...) {
            }
            if (index < 0 || index >= Layers::kCount) fail("/layers/" + it.key(), "a layer number is 0 to 31");
            if (!it.value().is_string()) fail("/layers/" + it.key(), "expected a layer name");
            Layers::names()[static_cast<size_t>(index)] = it.value().get<std::string>();
        }
    }
    if (document.contains("tags")) {
        const json& tags = document["tags"];
        if (!tags.is_array()) fail("/tags", "expected an array of names");
        for (size_t i = 0; i < tags.size(); ++i) {
            if (!tags[i].is_string()) fail("/tags/" + std::to_string(i), "expected a tag name");
            // A tag that is already known is skipped, so listing it again does no harm.
            if (!Layers::IsKnownTag(tags[i].get<std::string>())) Layers::tags().push_back(tags[i].get<std::string>());
        }
    }
    if (document.contains("ignoreCollisions")) {
        const json& pairs = document["ignoreCollisions"];
        if (!pairs.is_array()) fail("/ignoreCollisions", "expected an array of layer-name pairs");
        for (size_t i = 0; i < pairs.size(); ++i) {
            const std::string at = "/ignoreCollisions/" + std::to_string(i);
            // The size is tested before the elements, since indexing a const array past its end is
            // undefined.
            if (!pairs[i].is_array() || pairs[i].size() != 2 || !pairs[i][0].is_string() || !pairs[i][1].is_string())
                fail(at, "expected a pair of layer names");
            // Finds names set in the "layers" section above as well as the default ones. A pair
            // may name the same layer twice, which stops objects of that layer from colliding with
            // each other.
            int a = LayerMask::NameToLayer(pairs[i][0].get<std::string>());
            int b = LayerMask::NameToLayer(pairs[i][1].get<std::string>());
            if (a < 0) fail(at + "/0", "no layer is named '" + pairs[i][0].get<std::string>() + "'");
            if (b < 0) fail(at + "/1", "no layer is named '" + pairs[i][1].get<std::string>() + "'");
            Layers::SetCollide(a, b, false);
        }
    }
    if (document.contains("fixedTimestep")) {
        // Shorter steps would spend every frame on physics; longer ones tunnel through walls.
        const json& step = document["fixedTimestep"];
        // The type is tested first because get<double>() on a string would throw the library's own
        // exception instead of an AssetError with the path.
        if (!step.is_number() || !(step.get<double>() >= 0.001 && step.get<double>() <= 1.0))
            fail("/fixedTimestep", "expected a number of seconds from 0.001 to 1, found " +
                                       (step.is_number() ? step.dump() : std::string(JsonKindName(step))));
        Time::fixedDeltaTime = step.get<float>();
    }
    if (document.contains("scenes")) {
        const json& scenes = document["scenes"];
        if (!scenes.is_array()) fail("/scenes", "expected an array of {name, path}");
        auto& list = SceneManager::buildScenes();
        // The file's list replaces the current one; without a "scenes" key the current list stays.
        list.clear();
        for (size_t i = 0; i < scenes.size(); ++i) {
            const std::string at = "/scenes/" + std::to_string(i);
            if (!scenes[i].is_object() || !scenes[i].contains("name") || !scenes[i]["name"].is_string() ||
                !scenes[i].contains("path") || !scenes[i]["path"].is_string())
                fail(at, "expected {\"name\": ..., \"path\": ...}");
            // A scene of the list is a resource of this assets folder, never a file elsewhere.
            const std::filesystem::path path(scenes[i]["path"].get<std::string>());
            // Iterating a path yields its components, so "Scenes/../Boot" is refused but a name
            // such as "a..b" is accepted.
            if (path.empty() || path.is_absolute() || std::find(path.begin(), path.end(), "..") != path.end())
                fail(at + "/path", "a scene path is relative to the assets folder and has no \"..\"");
            list.push_back({scenes[i]["name"].get<std::string>(), scenes[i]["path"].get<std::string>()});
        }
    }
}

// A missing file is no error: nothing is applied, and the layers aren't reset either.
void LoadProjectSettings() {
    std::filesystem::path file = Resources::root() / "ProjectSettings.json";
    if (std::filesystem::is_regular_file(file)) LoadProjectSettings(file);
}

}  // namespace engine
