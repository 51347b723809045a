/*
 * Loads assets by resource path and keeps each one so that later requests get the same object. A
 * path is resolved to a file under the assets folder, then the file's extension picks either the
 * built-in JSON reader or a registered loader. JSON files hold a GameObject template or a settings
 * asset, whose fields may pull in further assets through the same load call. One shared State
 * holds the root, the loaders and everything loaded.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/JsonText.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#ifndef HOSPITAL_DEFAULT_ASSETS
// A relative default, so it is resolved against the working directory.
#define HOSPITAL_DEFAULT_ASSETS "assets"
#endif

namespace engine {

using nlohmann::json;

namespace {
struct State {
    std::filesystem::path root;
    // Templates are absent here: they are reached only through loaded, and UnloadAll destroys them
    // through the World.
    std::map<std::string, std::unique_ptr<Object>> owned;   // settings assets, clips
    std::map<std::string, Ref<Object>> loaded;               // every asset by resource path
    std::map<std::string, Resources::Loader> loaders;
};
State& S() {
    // Built on first use, so a loader can be registered even during static initialisation.
    static State state;
    return state;
}

class AssetRefCodec final : public RefCodec {
public:
    explicit AssetRefCodec(std::string label) : label_(std::move(label)) {}
    json Write(Object*) override { return nullptr; }
    Object* Read(const json& value, const RefField&, const std::string& path) override {
        if (!value.is_string() || value.get<std::string>().rfind("asset:", 0) != 0)
            throw FieldError(path, "a settings asset can only refer to other assets, as \"asset:<path>\"");
        try {
            // Drops the six characters of "asset:", so "asset:Controllers/Patient" loads
            // "Controllers/Patient".
            return Resources::LoadOrThrow(value.get<std::string>().substr(6));
        } catch (const AssetError& e) {
            // Rethrown as a FieldError to add the path of the referring field; LoadJsonAsset then
            // puts the referring file's name in front.
            throw FieldError(path, e.what());
        }
    }

private:
    std::string label_;
};

// Has two ways to return: a settings asset comes back as an owning pointer, while a template gives
// a null return and sets templ.
std::unique_ptr<Object> LoadJsonAsset(const std::filesystem::path& file, const std::string& resourcePath, Object*& templ) {
    const std::string label = file.string();
    json document = ParseJsonText(ReadTextFile(file), label);
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string())
        throw AssetError(label + ": /type: an asset file names its \"type\"");
    const std::string type = document["type"].get<std::string>();
    if (type == "GameObject") {
        if (!document.contains("object")) throw AssetError(label + ": /object: a template file holds one \"object\"");
        GameObject* root = BuildTemplate(document["object"], label);
        AssetPathOf(*root) = resourcePath;
        templ = root;
        return nullptr;
    }
    std::unique_ptr<Object> asset = TypeRegistry::Get().Create(type);
    // The cast gives null for a null asset as well as for an object of another class, so both are
    // reported as an unknown type.
    auto* settings = dynamic_cast<ScriptableObject*>(asset.get());
    if (!settings) throw AssetError(label + ": /type: unknown asset type '" + type + "'");
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "type" && it.key() != "fields") throw AssetError(label + ": /" + it.key() + ": unknown key");
    if (document.contains("fields")) {
        AssetRefCodec codec(label);
        try {
            ReadFields(*settings, document["fields"], codec, "/fields");
        } catch (const FieldError& e) {
            throw AssetError(label + ": " + e.what());
        }
    }
    // An empty string means the values are fine. Other text is joined directly to "/fields/", so
    // it has to begin with the field's path.
    if (std::string problem = settings->Validate(); !problem.empty()) throw AssetError(label + ": /fields/" + problem);
    asset->name = std::filesystem::path(resourcePath).filename().string();
    AssetPathOf(*asset) = resourcePath;
    return asset;
}
}  // namespace

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path Resources::root() {
    // A root set by SetRoot wins, then a non-empty HOSPITAL_ASSETS, then the built-in default.
    // This is worked out on each call, so setting an empty root brings the fallbacks back.
    State& s = S();
    if (!s.root.empty()) return s.root;
    if (const char* env = std::getenv("HOSPITAL_ASSETS"); env && *env) return env;
    return HOSPITAL_DEFAULT_ASSETS;
}

void Resources::SetRoot(const std::filesystem::path& root) { S().root = root; }

namespace {
// The file a resource path names, links not yet checked; empty when there is none.
std::filesystem::path Candidate(const std::string& path) {
    std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) return {};
    for (auto& part : relative)
        if (part == "..") return {};
    const std::filesystem::path base = Resources::root() / relative;
    // The exact name is tried first, then ".json", then the loaders' extensions in alphabetical
    // order, as the map keeps them. The first match wins when several files share a name.
    if (std::filesystem::is_regular_file(base)) return base;
    std::filesystem::path json = base;
    // Appends instead of replacing the extension, so "Maps/v1.2" becomes "Maps/v1.2.json" and not
    // "Maps/v1.json".
    json += ".json";
    if (std::filesystem::is_regular_file(json)) return json;
    for (auto& [extension, loader] : S().loaders) {
        std::filesystem::path candidate = base;
        candidate += extension;
        if (std::filesystem::is_regular_file(candidate)) return candidate;
    }
    return {};
}

// Whether the file's real location, every link on the way resolved, lies inside the assets folder.
bool InsideRoot(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error) return false;
    const std::filesystem::path realRoot = std::filesystem::canonical(Resources::root(), error);
    if (error) return false;
    // Compares whole components, so "/data/assets2/x" doesn't count as inside "/data/assets". All
    // of the root must match and the file must go on beyond it.
    auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end() && fileAt != real.end();
}
}  // namespace

// Unlike Find, which returns an empty path for a file outside the root, this throws and says where
// the file really lies. An empty result means no file matched.
std::filesystem::path Resources::Locate(const std::string& path) {
    const std::filesystem::path file = Candidate(path);
    if (!file.empty() && !InsideRoot(file)) {
        std::error_code error;
        throw AssetError(file.string() + ": refused: its real location " + std::filesystem::weakly_canonical(file, error).string() +
                         " is outside the assets folder " + root().string());
    }
    return file;
}

std::filesystem::path Resources::Find(const std::string& path) {
    const std::filesystem::path file = Candidate(path);
    return !file.empty() && InsideRoot(file) ? file : std::filesystem::path();
}

Object* Resources::LoadOrThrow(const std::string& path) {
    State& s = S();
    if (auto it = s.loaded.find(path); it != s.loaded.end()) {
        // The Ref gives null once its object has been destroyed. The stale entries are then
        // dropped and the asset is loaded afresh.
        if (Object* alive = it->second.get()) return alive;
        s.loaded.erase(it);
        s.owned.erase(path);
    }
    std::filesystem::path file = Locate(path);
    if (file.empty()) throw AssetError("resource '" + path + "' not found under " + root().string());
    std::unique_ptr<Object> asset;
    Object* result = nullptr;
    // Taken from the file found, since the resource path usually has no extension.
    const std::string extension = file.extension().string();
    if (extension == ".json") {
        asset = LoadJsonAsset(file, path, result);
    } else {
        auto loader = s.loaders.find(extension);
        if (loader == s.loaders.end()) throw AssetError(file.string() + ": no loader for '" + extension + "' files");
        asset = loader->second(file);
        if (!asset) throw AssetError(file.string() + ": the loader returned nothing");
        asset->name = std::filesystem::path(path).filename().string();
        AssetPathOf(*asset) = path;
    }
    if (asset) {
        // The raw pointer is taken before ownership moves into the map. For a template, asset is
        // null and result was already set.
        result = asset.get();
        s.owned[path] = std::move(asset);
    }
    s.loaded[path] = Ref<Object>(result);
    return result;
}

// Only an AssetError is logged and turned into null; other exceptions reach the caller.
Object* Resources::Load(const std::string& path) {
    try {
        return LoadOrThrow(path);
    } catch (const AssetError& e) {
        Debug::LogError(e.what());
        return nullptr;
    }
}

// The extension includes its dot, as it is appended to file names and compared with
// path::extension(). Registering it again replaces the earlier loader.
void Resources::RegisterLoader(const std::string& extension, Loader loader) { S().loaders[extension] = std::move(loader); }

void Resources::UnloadAll() {
    State& s = S();
    // Templates are destroyed and flushed first, while the settings assets they may refer to still
    // exist. Clearing owned then deletes those assets, so pointers to them from earlier loads must
    // not be used afterwards. The root and the loaders stay.
    for (auto& [path, ref] : s.loaded)
        if (auto* object = dynamic_cast<GameObject*>(ref.get())) Object::Destroy(object);
    World::Get().FlushDestroyed();
    s.loaded.clear();
    s.owned.clear();
}

}  // namespace engine
