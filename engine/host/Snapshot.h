#pragma once
// The headless snapshot: frame, time, stored preferences, every scene object, and the sections that
// game code registers ("player", "zones", ...).
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Snapshot {
public:
    using Section = std::function<nlohmann::json()>;
    // A later registration under the same name replaces the earlier one.
    static void RegisterSection(const std::string& name, Section section);
    static void ClearSections();
    static nlohmann::json Take();
    // Every scene object with its components and their scene-set fields.
    static nlohmann::json DumpObjects();
    static nlohmann::json DumpPrefs();
};

}  // namespace engine
