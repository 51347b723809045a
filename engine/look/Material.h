#pragma once
// A material: what a surface looks like. Loaded as a JSON asset,
//   {"type": "Material", "fields": {"color": [0.8, 0.1, 0.1, 1], "mainTexture": "Textures/Blood"}}
// and shared by every renderer that names it; a renderer that wants to change its own look takes a
// copy (MeshRenderer::material()).
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Color.h"

namespace engine {

class Renderer;

class Material final : public ScriptableObject {
    ENGINE_TYPE(Material)
public:
    ~Material() override;
    Color color = Color::white;
    // Resource path of an image under the assets folder; empty for none.
    std::string mainTexture;

    void Fields(FieldVisitor& v) override;
    // Colours must be finite and not negative; a texture path must stay inside the assets folder.
    std::string Validate() const override;

    // A copy of `source` (a plain white material when null) named "<name> (Instance)", for `owner`
    // to own. A copy of a copy keeps the name.
    static std::unique_ptr<Material> MakeInstance(const Material* source, const Renderer& owner);
    // The renderer that owns this copy, or null for a shared asset.
    const Renderer* instanceOwner() const { return instanceOwner_.get(); }

private:
    Ref<Renderer> instanceOwner_;
};

}  // namespace engine
