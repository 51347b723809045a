#include "shell/notice/UpdateNotifySettings.h"

#include "engine/scene/TypeRegistry.h"

namespace shell {

UpdateNotifySettings* UpdateNotifySettings::Load() {
    // The notice is a facade used without any set-up, so it makes its asset type known itself.
    auto& registry = engine::TypeRegistry::Get();
    if (!registry.Has(StaticTypeName())) registry.Add<UpdateNotifySettings>();
    if (engine::Resources::Find(SettingsPath).empty()) return nullptr;
    return engine::Resources::Load<UpdateNotifySettings>(SettingsPath);
}

void UpdateNotifySettings::Fields(engine::FieldVisitor& v) { v("_viewPrefabPath", _viewPrefabPath); }

}  // namespace shell
