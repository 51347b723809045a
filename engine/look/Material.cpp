/*
 * Holds a surface's colour and texture path, checks them, and makes copies for single renderers.
 * MakeInstance marks a copy by assigning instanceOwner_; the mark later decides whether the
 * destructor clears the asset path entry and whether a further copy keeps its name.
 */
#include "engine/look/Material.h"

#include <cmath>

#include "engine/look/Renderer.h"
#include "engine/look/ResourcePath.h"
#include "engine/scene/FieldsJson.h"

namespace engine {

Material::~Material() {
    // The asset path table is keyed by address; a later object at this address must not inherit it.
    if (instanceOwner_.IsAssigned()) AssetPathOf(*this).clear();
}

void Material::Fields(FieldVisitor& v) {
    v("color", color);
    v("mainTexture", mainTexture);
}

std::string Material::Validate() const {
    // Channels above 1 pass; negative, infinite and NaN ones do not.
    for (float channel : {color.r, color.g, color.b, color.a})
        if (!std::isfinite(channel) || channel < 0.0f) return "color: " + color.ToString() + " has a channel that is not a colour value";
    if (!mainTexture.empty())
        if (std::string problem = CheckResourcePath(mainTexture); !problem.empty()) return "mainTexture: " + problem;
    return {};
}

std::unique_ptr<Material> Material::MakeInstance(const Material* source, const Renderer& owner) {
    auto copy = std::make_unique<Material>();
    copy->instanceOwner_ = Ref<Renderer>(&owner);
    if (!source) {
        copy->name = "Default-Material (Instance)";
        return copy;
    }
    copy->color = source->color;
    copy->mainTexture = source->mainTexture;
    const bool fromCopy = source->instanceOwner_.IsAssigned();
    copy->name = fromCopy ? source->name : source->name + " (Instance)";
    // Dumps then show which asset the copy came from.
    const std::string origin = AssetPathOf(const_cast<Material&>(*source));
    // A copy of an asset with path P gets "P (Instance)"; copying that copy gives the same text
    // again, not a second suffix.
    if (!origin.empty()) AssetPathOf(*copy) = fromCopy ? origin : origin + " (Instance)";
    return copy;
}

}  // namespace engine
