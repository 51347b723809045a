#pragma once
// The base of mesh effects: components beside an interface graphic that change its mesh after the
// graphic has built it and before it is drawn (Graphic::ApplyMeshEffects runs them in component order).
#include "engine/scene/Component.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Graphic;

class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(VertexHelper& mesh) = 0;

    // The graphic on the same object, or null.
    Graphic* graphic() const;
    // Enabled on an object that is active in the scene.
    bool IsActive() const;

protected:
    // Turning the effect on or off changes the mesh.
    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }
    void MarkGraphicDirty() const;
};

}  // namespace engine
