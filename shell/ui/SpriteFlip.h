#pragma once
// Mirrors an interface graphic's mesh about its rectangle's centre, across (`horizontal`) and/or up and
// down (`vertical`), after an optional quarter turn (`isLay`) stretched to fill the same rectangle.
// A mirror in one axis turns the triangles over; reversing the index list turns them back.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/ui/MeshEffect.h"

namespace shell {

class SpriteFlip final : public engine::BaseMeshEffect {
    ENGINE_TYPE(SpriteFlip)
public:
    static inline const engine::Vector2 Center{0.5f, 0.5f};
    // A quarter turn about the view axis: (x, y) becomes (-y, x).
    static inline const engine::Quaternion RotZ90 = engine::Quaternion::AngleAxis(90.0f, engine::Vector3(0, 0, 1));

    bool isLay = false;
    bool horizontal = false;
    bool vertical = false;
    // The mesh builder's triangle index list; at hand between creation and destruction.
    engine::VertexHelper::IndexListHandle indicesInfo = nullptr;

    // The setters re-mesh only when the value changes.
    bool IsLay() const { return isLay; }
    void SetIsLay(bool value);
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value);
    bool Vertical() const { return vertical; }
    void SetVertical(bool value);

    // Store the flags and re-mesh.
    void Set(bool horizontalFlip, bool verticalFlip);
    void Set(bool horizontalFlip, bool verticalFlip, bool lay);

    void ModifyMesh(engine::VertexHelper& mesh) override;
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Awake() override { indicesInfo = engine::VertexHelper::IndexListField(); }
    void OnDestroy() override { indicesInfo = nullptr; }

private:
    void Remesh() { MarkGraphicDirty(); }
};

}  // namespace shell
