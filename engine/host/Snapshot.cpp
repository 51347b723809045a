/*
 * Collects the state of a run into one JSON object. Take joins the frame counter, the time, the
 * preferences and the object dump, then calls each registered section and adds its result under
 * its name. Sections stay registered in a process-wide map until ClearSections. A failing
 * component or section is recorded in the output and does not stop the rest.
 */
#include "engine/host/Snapshot.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {

using nlohmann::json;

namespace {
// A sorted map, so sections run in order of name, whatever order they were registered in.
std::map<std::string, Snapshot::Section>& Sections() {
    static std::map<std::string, Snapshot::Section> sections;
    return sections;
}
json ToJson(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
}  // namespace

void Snapshot::RegisterSection(const std::string& name, Section section) { Sections()[name] = std::move(section); }
void Snapshot::ClearSections() { Sections().clear(); }

json Snapshot::DumpPrefs() {
    // Starts as an object, so an empty store gives {} and not null.
    json prefs = json::object();
    for (const auto& entry : PlayerPrefs::All()) {
        switch (entry.type) {
            case PlayerPrefs::Entry::Type::Int: prefs[entry.key] = entry.intValue; break;
            case PlayerPrefs::Entry::Type::Float: prefs[entry.key] = entry.floatValue; break;
            case PlayerPrefs::Entry::Type::String: prefs[entry.key] = entry.stringValue; break;
        }
    }
    return prefs;
}

json Snapshot::DumpObjects() {
    json objects = json::array();
    PathRefCodec codec;
    for (GameObject* object : World::Get().SceneObjects()) {
        Transform* t = object->transform();
        json entry = {{"path", t->GetPath()},
                      {"name", object->name},
                      {"active", object->activeSelf()},
                      {"activeInHierarchy", object->activeInHierarchy()},
                      {"layer", LayerMask::LayerToName(object->layer)},
                      {"tag", object->tag},
                      {"position", ToJson(t->position())},
                      {"rotation", ToJson(t->eulerAngles())}};
        json components = json::array();
        for (auto& component : object->components()) {
            // The transform is already covered by the entry's position and rotation.
            if (component->IsTransform() || !component->IsAlive()) continue;
            json c = {{"type", component->TypeName()}, {"enabled", component->enabled()}};
            // An exception costs this component its fields only; its type and enabled state stay
            // in the dump.
            try {
                json fields = WriteFields(*component, codec);
                if (!fields.empty()) c["fields"] = std::move(fields);
            } catch (const std::exception& e) {
                c["fieldsError"] = e.what();
            }
            components.push_back(std::move(c));
        }
        entry["components"] = std::move(components);
        objects.push_back(std::move(entry));
    }
    return objects;
}

json Snapshot::Take() {
    json snapshot = {{"frame", Time::frameCount}, {"time", Time::time}, {"prefs", DumpPrefs()}, {"objects", DumpObjects()}};
    // A section must not call ClearSections, which would destroy the map being walked here.
    for (auto& [name, section] : Sections()) {
        try {
            snapshot[name] = section();
        } catch (const std::exception& e) {
            Debug::LogException("snapshot section '" + name + "' failed: " + e.what());
            // The key stays present as null, so a reader can tell a failed section from one never
            // registered.
            snapshot[name] = nullptr;
        }
    }
    return snapshot;
}

}  // namespace engine
