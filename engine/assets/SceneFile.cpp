/*
 * Turns scene and template JSON into detached object trees in two passes. The first walks the
 * nodes, parent before child, creates objects and components, enters each node's object in a
 * lookup table by name path and id, and queues component fields. The second reads the queued
 * fields once the table is complete, so a reference may name an object that comes later in the
 * file. Between the passes, name paths claimed by different objects are taken out of the table. An
 * exception in either pass discards what was built and then goes on to the caller.
 */
#include "engine/assets/SceneFile.h"

#include <map>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

using nlohmann::json;

namespace {

// Fields waiting for the second pass. `fields` points into the parsed document and is no copy, so
// the document must outlive ResolveFields.
struct PendingComponent {
    Component* component;
    const json* fields;
    std::string path;
};

// Resolves reference strings while fields are read: those starting with "asset:" go to Resources,
// others are looked up in the table of this document's objects.
class FileRefCodec final : public RefCodec {
public:
    // Ids and name paths share this one table, so an id that an earlier object already holds as
    // its path is refused.
    std::map<std::string, GameObject*> ids;

    json Write(Object*) override { return nullptr; }

    Object* Read(const json& value, const RefField& field, const std::string& path) override {
        if (!value.is_string()) throw FieldError(path, "a reference is a string: an object id or \"asset:<path>\"");
        const std::string text = value.get<std::string>();
        if (text.rfind("asset:", 0) == 0) {
            try {
                // Cuts the six characters of the prefix: "asset:Settings/Money" loads
                // "Settings/Money".
                return Resources::LoadOrThrow(text.substr(6));
            } catch (const AssetError& e) {
                // Rethrown as a FieldError to gain the JSON path of the reference; ResolveFields
                // then adds the file label.
                throw FieldError(path, e.what());
            }
        }
        auto it = ids.find(text);
        if (it == ids.end()) throw FieldError(path, "no object with id or path '" + text + "' in this file");
        // The table holds GameObjects while the field may want a component, so the field's own
        // converter makes the step; null means the object has nothing that fits.
        Object* target = field.fromGameObject(it->second);
        if (!target) throw FieldError(path, "object '" + text + "' has no component of the field's type");
        return target;
    }
};

// State of a single build. The order is BuildObject for the roots, DropAmbiguous, ResolveFields;
// DiscardAll is for a failure at any of these.
class Builder {
public:
    explicit Builder(std::string label) : label_(std::move(label)) {}

    // Builds one node, then its children by recursion. `path` is the JSON position used in errors
    // ("/objects/0/children/1"), while `parentPath` is the path of names that references use
    // ("Managers").
    GameObject* BuildObject(const json& node, const std::string& path, GameObject* parent, const std::string& parentPath) {
        if (!node.is_object()) Fail(path, "an object must be a JSON object");
        static const char* known[] = {"name", "id", "active", "layer", "tag", "position", "rotation", "scale",
                                      "components", "children", "template"};
        // An unknown key stops the load, so a misspelt "postion" is reported instead of leaving
        // the object at its default place.
        for (auto it = node.begin(); it != node.end(); ++it) {
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) Fail(path + "/" + it.key(), "unknown key");
        }

        GameObject* object = nullptr;
        if (node.contains("template")) {
            if (!node["template"].is_string()) Fail(path + "/template", "expected a resource path");
            Object* asset = nullptr;
            try {
                asset = Resources::LoadOrThrow(node["template"].get<std::string>());
            } catch (const AssetError& e) {
                Fail(path + "/template", e.what());
            }
            auto* templ = dynamic_cast<GameObject*>(asset);
            if (!templ) Fail(path + "/template", "'" + node["template"].get<std::string>() + "' is not a template");
            // The loaded template is shared by its users, so the node's overrides must go to a
            // copy.
            object = World::Get().CloneDetached(*templ);
        } else {
            object = GameObject::CreateDetached("GameObject");
        }
        // Recorded before the checks below can throw; otherwise DiscardAll would not find the
        // object.
        created_.push_back(object);
        if (parent) World::LinkParent(*object->transform(), parent->transform());

        // Without a "name" key a template copy keeps the name it came with; a plain object has to
        // give one.
        if (node.contains("name")) object->name = String(node["name"], path + "/name");
        else if (!node.contains("template")) Fail(path, "an object needs a \"name\"");
        const std::string objectPath = parentPath.empty() ? object->name : parentPath + "/" + object->name;
        // Only the node's own object is entered. Objects that arrive inside a template copy get no
        // key here, so references cannot name them.
        Register(objectPath, object, path);
        if (node.contains("id")) Register(String(node["id"], path + "/id"), object, path + "/id");

        if (node.contains("active")) {
            if (!node["active"].is_boolean()) Fail(path + "/active", "expected true or false");
            object->SetActive(node["active"].get<bool>());
        }
        if (node.contains("layer")) {
            const std::string layer = String(node["layer"], path + "/layer");
            int index = LayerMask::NameToLayer(layer);
            if (index < 0) Fail(path + "/layer", "no layer is named '" + layer + "'");
            object->layer = index;
        }
        if (node.contains("tag")) {
            const std::string tag = String(node["tag"], path + "/tag");
            if (!Layers::IsKnownTag(tag)) Fail(path + "/tag", "no tag is named '" + tag + "'");
            object->tag = tag;
        }
        // Read at once, not queued. A "Transform" entry under "components" that sets the same
        // values is read in the second pass and therefore wins.
        ReadPlacement(node, path, *object->transform());

        if (node.contains("components")) {
            const json& list = node["components"];
            if (!list.is_array()) Fail(path + "/components", "expected an array");
            for (size_t i = 0; i < list.size(); ++i) BuildComponent(list[i], path + "/components/" + std::to_string(i), *object);
        }
        if (node.contains("children")) {
            const json& list = node["children"];
            if (!list.is_array()) Fail(path + "/children", "expected an array");
            for (size_t i = 0; i < list.size(); ++i)
                BuildObject(list[i], path + "/children/" + std::to_string(i), object, objectPath);
        }
        return object;
    }

    // Second pass, in the order the components were met. If two queued entries lead to the same
    // component, the later one decides a field that both set.
    void ResolveFields() {
        for (auto& pending : pending_) {
            try {
                ReadFields(*pending.component, *pending.fields, codec_, pending.path);
            } catch (const FieldError& e) {
                throw AssetError(label_ + ": " + e.what());
            }
        }
    }

    // Destroys just the objects without a parent and counts on their children going with them. The
    // flush follows at once, so the failed build is cleared before the exception reaches the
    // caller.
    void DiscardAll() {
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            if (!(*it)->transform()->parent()) Object::Destroy(*it);
        World::Get().FlushDestroyed();
    }

private:
    [[noreturn]] void Fail(const std::string& path, const std::string& message) {
        throw AssetError(label_ + ": " + (path.empty() ? "/" : path) + ": " + message);
    }

    std::string String(const json& value, const std::string& path) {
        if (!value.is_string()) Fail(path, "expected a string");
        return value.get<std::string>();
    }

    // emplace leaves an existing entry alone, so the first object keeps the key. An object whose
    // id equals its own path registers the same key twice, which is accepted.
    void Register(const std::string& key, GameObject* object, const std::string& path) {
        auto [it, inserted] = codec_.ids.emplace(key, object);
        // Two objects on one path are legal; only ids must be unique, and an ambiguous path is dropped.
        if (!inserted && it->second != object) {
            // The JSON path tells the two callers apart: the id call passes one ending in "/id".
            if (path.size() >= 3 && path.compare(path.size() - 3, 3, "/id") == 0) Fail(path, "the id '" + key + "' is used twice");
            // Noted for later instead of erased now: after an erase, a third object with this path
            // could take the key and look unique.
            ambiguous_.push_back(key);
        }
    }

    // Renames the file's short keys to the Transform's field names, so that ReadFields does the
    // checking. Keys that are absent leave the transform as it is.
    void ReadPlacement(const json& node, const std::string& path, Transform& transform) {
        json fields = json::object();
        if (node.contains("position")) fields["localPosition"] = node["position"];
        if (node.contains("rotation")) fields["localRotation"] = node["rotation"];
        if (node.contains("scale")) fields["localScale"] = node["scale"];
        if (fields.empty()) return;
        try {
            ReadFields(transform, fields, codec_, path);
        } catch (const FieldError& e) {
            // The error speaks of the internal field, so the file's own key is put back:
            // "/objects/0/localPosition" becomes "/objects/0/position".
            std::string where = e.path();
            for (auto [from, to] : {std::pair{"/localPosition", "/position"}, {"/localRotation", "/rotation"}, {"/localScale", "/scale"}})
                if (auto at = where.find(from); at != std::string::npos) where.replace(at, std::string(from).size(), to);
            Fail(where, e.message());
        }
    }

    void BuildComponent(const json& node, const std::string& path, GameObject& object) {
        if (!node.is_object()) Fail(path, "a component must be a JSON object");
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") Fail(path + "/" + it.key(), "unknown key");
        if (!node.contains("type")) Fail(path, "a component needs a \"type\"");
        const std::string type = String(node["type"], path + "/type");
        Component* component = nullptr;
        // An object has its Transform from the start, so such an entry sets it up and adds
        // nothing.
        if (type == "Transform") {
            component = object.transform();
        } else {
            // A template copy may already carry the component: the file then overrides its fields.
            component = object.GetComponentByTypeName(type);
            if (!component) {
                std::unique_ptr<Component> made = TypeRegistry::Get().CreateComponent(type);
                if (!made) Fail(path + "/type", "unknown component type '" + type + "'");
                component = object.AddComponent(std::move(made));
            }
        }
        if (node.contains("enabled")) {
            if (!node["enabled"].is_boolean()) Fail(path + "/enabled", "expected true or false");
            component->SetEnabled(node["enabled"].get<bool>());
        }
        if (node.contains("fields")) {
            if (!node["fields"].is_object()) Fail(path + "/fields", "expected an object of fields");
            // Queued, since a reference among the fields may name an object that is not built yet.
            pending_.push_back({component, &node["fields"], path + "/fields"});
        }
    }

    std::string label_;
    FileRefCodec codec_;
    std::vector<PendingComponent> pending_;
    // In creation order, parents before their children.
    std::vector<GameObject*> created_;
    std::vector<std::string> ambiguous_;

public:
    // Has to run after the last BuildObject and before ResolveFields. A reference to a dropped
    // path then fails as not found, instead of quietly getting whichever object came first.
    void DropAmbiguous() {
        for (auto& key : ambiguous_) codec_.ids.erase(key);
    }
};

}  // namespace

// All roots share one Builder, so a reference under one root can name an object under another. The
// top-level checks come before anything is created and need no cleanup.
std::vector<GameObject*> BuildObjects(const json& document, const std::string& label) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        throw AssetError(label + ": /: a scene file is an object with an \"objects\" array");
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects" && it.key() != "name")
            throw AssetError(label + ": /" + it.key() + ": unknown key");
    Builder builder(label);
    std::vector<GameObject*> roots;
    try {
        const json& objects = document["objects"];
        for (size_t i = 0; i < objects.size(); ++i) roots.push_back(builder.BuildObject(objects[i], "/objects/" + std::to_string(i), nullptr, ""));
        builder.DropAmbiguous();
        builder.ResolveFields();
    } catch (...) {
        builder.DiscardAll();
        throw;
    }
    return roots;
}

// Works like BuildObjects for a single root, with references limited to the template's own objects
// and assets. The path starts at "/object", the key that holds the node in a template file.
GameObject* BuildTemplate(const json& object, const std::string& label) {
    Builder builder(label);
    try {
        GameObject* root = builder.BuildObject(object, "/object", nullptr, "");
        builder.DropAmbiguous();
        builder.ResolveFields();
        return root;
    } catch (...) {
        builder.DiscardAll();
        throw;
    }
}

std::vector<GameObject*> LoadSceneFile(const std::filesystem::path& file) {
    // Must stay alive until BuildObjects returns, because the queued fields point into it.
    const json document = ParseJsonText(ReadTextFile(file), file.string());
    return BuildObjects(document, file.string());
}

void InstallSceneLoader() {
    SceneManager::SetLoader([](const SceneEntry& entry) {
        // Locate, unlike Find, throws for a scene reached through a link out of the assets folder,
        // so that case is not mistaken for a missing file.
        std::filesystem::path file = Resources::Locate(entry.path);
        if (file.empty()) {
            // Fallback for an entry that is an ordinary file path; a relative one is taken from
            // the working directory.
            std::filesystem::path direct(entry.path);
            if (std::filesystem::is_regular_file(direct)) file = direct;
        }
        if (file.empty()) throw AssetError("scene '" + entry.path + "' not found under " + Resources::root().string());
        return LoadSceneFile(file);
    });
}

}  // namespace engine
