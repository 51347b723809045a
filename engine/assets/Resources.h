#pragma once
// Data under the assets folder, loaded by resource path ("Settings/Money" -> assets/Settings/Money.json).
// Settings assets are JSON {"type": "<registered type>", "fields": {...}}; templates are
// {"type": "GameObject", "object": {...}} in the scene-file object format. Other file kinds (sounds)
// come through loaders registered by extension. Every asset is loaded once and shared.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

// A bad or missing data file; the message names the file and, for JSON, the path of the bad value.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of settings assets (tuning data made by hand, read by components).
class ScriptableObject : public Object {
public:
    virtual const char* TypeName() const = 0;
    virtual void Fields(FieldVisitor&) {}
    // After loading: an empty answer, or what is wrong as "<field>: <why>"; the load then fails with it.
    virtual std::string Validate() const { return {}; }
};

class Resources {
public:
    // The assets folder: set by the host; else $HOSPITAL_ASSETS; else the project's own assets folder.
    static std::filesystem::path root();
    static void SetRoot(const std::filesystem::path& root);
    // The file behind a resource path, or empty when there is none. Resource paths are relative and
    // stay inside the assets folder: a path with ".." or a leading "/" names nothing, and neither does
    // one whose real location (links resolved) is elsewhere.
    static std::filesystem::path Find(const std::string& path);
    // The same, but a file that is there through a link out of the assets folder throws AssetError.
    static std::filesystem::path Locate(const std::string& path);

    // Throws AssetError for a missing or bad file.
    static Object* LoadOrThrow(const std::string& path);
    // Logs the error and answers null, as game code expects of a missing resource.
    static Object* Load(const std::string& path);
    template <class T>
    static T* Load(const std::string& path) {
        return dynamic_cast<T*>(Load(path));
    }

    // A loader for files with this extension (".wav"); it returns the asset or throws AssetError.
    using Loader = std::function<std::unique_ptr<Object>(const std::filesystem::path& file)>;
    static void RegisterLoader(const std::string& extension, Loader loader);

    static void UnloadAll();
};

// Reads a whole file; throws AssetError naming it when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& file);

}  // namespace engine
