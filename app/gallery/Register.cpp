#include "app/gallery/Register.h"

#include "app/gallery/GalleryActions.h"
#include "engine/scene/TypeRegistry.h"

namespace app {

void RegisterGalleryTypes() { engine::TypeRegistry::Get().Add<GalleryActions>(); }

}  // namespace app
