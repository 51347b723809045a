/*
 * Describes a sprite's stored fields and checks them, answering an empty string when they are
 * valid.
 */
#include "engine/ui/Sprite.h"

#include <cmath>

#include "engine/look/ResourcePath.h"

namespace engine {

void Sprite::Fields(FieldVisitor& v) {
    v("texture", texture);
    v("size", size);
}

std::string Sprite::Validate() const {
    // The negated test also refuses NaN; infinity passes it and needs isfinite.
    if (!(size.x > 0.0f && size.y > 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return "size: " + size.ToString() + " is not a picture size (both sides must be positive)";
    if (std::string problem = CheckResourcePath(texture); !problem.empty()) return "texture: " + problem;
    return {};
}

}  // namespace engine
