#pragma once
namespace engine {
// Adds the interface types (Canvas, CanvasScaler, RectTransform, Image, Text, RichText, CanvasGroup,
// HorizontalLayoutGroup, ScrollRect, Button, Toggle, InputField, EventSystem, ParticleSystem and the
// Sprite asset) to the type registry.
void RegisterUiTypes();
}
