#include "shell/overlay/OverlayResources.h"

#include <exception>

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/look/Renderer.h"  // with the Material, whose header needs it
#include "engine/look/Register.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Register.h"
#include "shell/overlay/SimpleLoadingSettings.h"
#include "shell/overlay/SimpleLoadingView.h"
#include "shell/overlay/SimpleToastMessageItemView.h"
#include "shell/overlay/SimpleToastMessageSettings.h"
#include "shell/overlay/SimpleToastMessageView.h"

namespace shell {

namespace {
template <class T>
void AddOnce(engine::TypeRegistry& registry) {
    if (!registry.Has(T::StaticTypeName())) registry.Add<T>();
}
}  // namespace

void RegisterOverlayTypes() {
    auto& registry = engine::TypeRegistry::Get();
    // The views are interface elements and their fonts' looks materials, which a host without an
    // interface may not have added.
    if (!registry.Has(engine::CanvasGroup::StaticTypeName())) engine::RegisterUiTypes();
    if (!registry.Has(engine::Material::StaticTypeName())) engine::RegisterLookTypes();
    AddOnce<SimpleLoadingSettings>(registry);
    AddOnce<SimpleLoadingView>(registry);
    AddOnce<SimpleToastMessageSettings>(registry);
    AddOnce<SimpleToastMessageView>(registry);
    AddOnce<SimpleToastMessageItemView>(registry);
}

engine::GameObject* InstantiateView(const engine::GameObject& original) {
    try {
        return engine::World::Get().Instantiate(original);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return nullptr;
    }
}

}  // namespace shell
