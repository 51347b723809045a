#pragma once
// What makes an object visible: the base of the renderers, holding their material. The headless host
// draws nothing; the windowed host reads these fields.
//
// sharedMaterial is the material as assigned (usually an asset that many renderers share);
// material() gives this renderer its own copy on first use, so changing its colour changes only this
// renderer. SetMaterial assigns a material as it is, without copying (swapping a look).
#include <memory>

#include "engine/look/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    Material* sharedMaterial() const { return sharedMaterial_.get(); }
    void SetSharedMaterial(Material* material);
    // This renderer's own copy of its material (made from the shared one, or a plain white one).
    Material* material();
    void SetMaterial(Material* material) { SetSharedMaterial(material); }

    // Shadows are not drawn yet; the flags are kept for the scenes that set them.
    bool castShadows = true;
    bool receiveShadows = true;

    void Fields(FieldVisitor& v) override;

private:
    Ref<Material> sharedMaterial_;
    std::unique_ptr<Material> instance_;
};

}  // namespace engine
