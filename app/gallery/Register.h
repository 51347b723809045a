#pragma once
// Adds the gallery screen's own component types to the type registry.
namespace app {
void RegisterGalleryTypes();
}  // namespace app
