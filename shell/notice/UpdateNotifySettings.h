#pragma once
// Where the update notice's popup template lives: a settings asset at "Marrowind/UpdateNotifySettings".
#include <string>

#include "engine/assets/Resources.h"

namespace shell {

class UpdateNotifySettings final : public engine::ScriptableObject {
public:
    static constexpr const char* StaticTypeName() { return "UpdateNotifySettings"; }
    const char* TypeName() const override { return StaticTypeName(); }

    static constexpr const char* SettingsPath = "Marrowind/UpdateNotifySettings";

    // The settings asset, or null when there is none. A file that is there but broken is named in the
    // log's error; a missing one is not an error here (the caller says what it means).
    static UpdateNotifySettings* Load();

    // Resource path of the popup's template.
    const std::string& ViewPrefabPath() const { return _viewPrefabPath; }

    void Fields(engine::FieldVisitor& v) override;

private:
    std::string _viewPrefabPath;
};

}  // namespace shell
