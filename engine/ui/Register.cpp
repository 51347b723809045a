/*
 * Hands the interface's component types and the Sprite asset to the single registry behind
 * TypeRegistry::Get(), one Add call per type.
 */
#include "engine/ui/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterUiTypes() {
    TypeRegistry& registry = TypeRegistry::Get();
    // The list is kept by hand: a new interface type needs its own Add line here and its header
    // included above, as Add takes the type itself as template argument.
    registry.Add<Canvas>();
    registry.Add<CanvasScaler>();
    registry.Add<RectTransform>();
    registry.Add<Image>();
    registry.Add<Text>();
    registry.Add<CanvasGroup>();
    registry.Add<HorizontalLayoutGroup>();
    registry.Add<Button>();
    registry.Add<EventSystem>();
    registry.Add<Toggle>();
    registry.Add<InputField>();
    registry.Add<RichText>();
    registry.Add<ScrollRect>();
    registry.Add<ParticleSystem>();
    registry.Add<Sprite>();
}

}  // namespace engine
