#include "shell/ui/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "shell/ui/SpriteFlip.h"
#include "shell/ui/UIGradient.h"

namespace shell {

void RegisterUiComponentTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<SpriteFlip>();
    registry.Add<UIGradient>();
}

}  // namespace shell
