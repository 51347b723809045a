#include "engine/look/Renderer.h"

#include "engine/scene/GameObject.h"

namespace engine {

Renderer::~Renderer() = default;

void Renderer::SetSharedMaterial(Material* material) {
    sharedMaterial_ = Ref<Material>(material);
    // Our own copy is dropped once something else is assigned; handles to it then read null.
    if (instance_ && material != instance_.get()) instance_.reset();
}

Material* Renderer::material() {
    if (instance_ && sharedMaterial_.get() == instance_.get()) return instance_.get();
    instance_ = Material::MakeInstance(sharedMaterial_.get(), *this);
    sharedMaterial_ = Ref<Material>(instance_.get());
    return instance_.get();
}

void Renderer::Fields(FieldVisitor& v) {
    v("material", sharedMaterial_);
    v("castShadows", castShadows);
    v("receiveShadows", receiveShadows);
    // A copy (Instantiate) of a renderer that had its own material gets its own copy too, rather than
    // a handle to the original's, which would die with the original.
    Material* assigned = sharedMaterial_.get();
    if (instance_ && assigned != instance_.get()) instance_.reset();
    if (assigned && assigned->instanceOwner() && assigned->instanceOwner() != this) {
        instance_ = Material::MakeInstance(assigned, *this);
        sharedMaterial_ = Ref<Material>(instance_.get());
    }
}

}  // namespace engine
