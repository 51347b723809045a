#include "shell/ui/UIGeneratorSettings.h"

#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace shell {

namespace {
// A handle, so that an asset unloaded with the rest reads as not loaded.
engine::Ref<UIGeneratorSettings>& Loaded() {
    static engine::Ref<UIGeneratorSettings> loaded;
    return loaded;
}
}  // namespace

void UIGeneratorSettings::TokenData::Fields(engine::FieldVisitor& v) {
    v("Key", Key);
    v("ClassName", ClassName);
    v("Namespace", Namespace);
}

void UIGeneratorSettings::Fields(engine::FieldVisitor& v) {
    v("_tokenDataList", _tokenDataList);
    v("_ignoreTokenList", _ignoreTokenList);
}

UIGeneratorSettings* UIGeneratorSettings::Instance() {
    if (UIGeneratorSettings* settings = Loaded().get()) return settings;
    auto& registry = engine::TypeRegistry::Get();
    if (!registry.Has(StaticTypeName())) registry.Add<UIGeneratorSettings>();
    // A missing asset is said once, in the words below; a broken one the loader explains first.
    UIGeneratorSettings* settings = nullptr;
    if (!engine::Resources::Find(kResourcePath).empty()) settings = engine::Resources::Load<UIGeneratorSettings>(kResourcePath);
    if (!settings) {
        engine::Debug::LogError("[SkinSettings] .");
        return nullptr;
    }
    Loaded() = settings;
    return settings;
}

}  // namespace shell
