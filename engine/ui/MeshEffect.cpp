/*
 * Lets an effect reach the graphic beside it and ask for a new mesh; without a graphic the request
 * does nothing.
 */
#include "engine/ui/MeshEffect.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

bool BaseMeshEffect::IsActive() const { return enabled() && gameObject() && gameObject()->activeInHierarchy(); }

void BaseMeshEffect::MarkGraphicDirty() const {
    if (Graphic* target = graphic()) target->SetVerticesDirty();
}

}  // namespace engine
