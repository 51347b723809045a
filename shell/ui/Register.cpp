#include "shell/ui/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "shell/ui/FastButton.h"
#include "shell/ui/SafeAreaFitter.h"
#include "shell/ui/SimpleClickAnimation.h"
#include "shell/ui/SimpleOpenURLBtn.h"
#include "shell/ui/SnapScrollView.h"
#include "shell/ui/SpriteFlip.h"
#include "shell/ui/UIBase.h"
#include "shell/ui/UIGeneratorSettings.h"
#include "shell/ui/UIGradient.h"
#include "shell/ui/UIParticle.h"
#include "shell/ui/UIMono.h"
#include "shell/ui/UISimpleRectMatchScaler.h"
#include "shell/ui/UISimpleRotation.h"
#include "shell/ui/UISimpleScaler.h"

namespace shell {

void RegisterUiTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<UIBase>();
    registry.Add<SimpleClickAnimation>();
    registry.Add<SimpleOpenURLBtn>();
    registry.Add<UISimpleRectMatchScaler>();
    registry.Add<UISimpleRotation>();
    registry.Add<UISimpleScaler>();
    registry.Add<SafeAreaFitter>();
    registry.Add<UIGeneratorSettings>();
    registry.Add<SpriteFlip>();
    registry.Add<UIGradient>();
    registry.Add<UIParticle>();
    registry.Add<UIMono>();
    registry.Add<FastButton>();
    registry.Add<SnapScrollView>();
}

}  // namespace shell
