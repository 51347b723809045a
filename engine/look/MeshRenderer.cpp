/*
 * Adds the shape, its size and its centre to the base renderer's fields.
 */
#include "engine/look/MeshRenderer.h"

namespace engine {

void MeshRenderer::Fields(FieldVisitor& v) {
    Renderer::Fields(v);
    v("primitive", primitive);
    v("size", size);
    v("center", center);
}

}  // namespace engine
