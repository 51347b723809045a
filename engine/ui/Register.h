#pragma once
namespace engine {
// Adds the interface types (Canvas, CanvasScaler, RectTransform, Image, Text, CanvasGroup,
// HorizontalLayoutGroup, Button, ParticleSystem and the Sprite asset) to the type registry.
void RegisterUiTypes();
}
