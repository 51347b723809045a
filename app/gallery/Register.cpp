/*
 * Makes the gallery's two component types known to the type registry, called from
 * RegisterAllTypes.
 */
#include "app/gallery/Register.h"

#include "app/gallery/GalleryActions.h"
#include "app/gallery/PageDots.h"
#include "engine/scene/TypeRegistry.h"

namespace app {

void RegisterGalleryTypes() {
    engine::TypeRegistry::Get().Add<GalleryActions>();
    engine::TypeRegistry::Get().Add<PageDots>();
}

}  // namespace app
