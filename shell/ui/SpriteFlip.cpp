/*
 * Rewrites a graphic's vertices in place whenever its mesh is rebuilt: first the optional quarter
 * turn, then the mirrors, then the triangle order. The setters only store flags and mark the
 * graphic dirty; ModifyMesh reads them at the rebuild. Awake supplies the index list handle that
 * the last step needs.
 */
#include "shell/ui/SpriteFlip.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace shell {

using engine::Vector2;
using engine::Vector3;

void SpriteFlip::SetIsLay(bool value) {
    if (isLay == value) return;
    isLay = value;
    Remesh();
}

void SpriteFlip::SetHorizontal(bool value) {
    if (horizontal == value) return;
    horizontal = value;
    Remesh();
}

void SpriteFlip::SetVertical(bool value) {
    if (vertical == value) return;
    vertical = value;
    Remesh();
}

void SpriteFlip::Set(bool horizontalFlip, bool verticalFlip) {
    horizontal = horizontalFlip;
    vertical = verticalFlip;
    Remesh();
}

void SpriteFlip::Set(bool horizontalFlip, bool verticalFlip, bool lay) {
    isLay = lay;
    Set(horizontalFlip, verticalFlip);
}

void SpriteFlip::ModifyMesh(engine::VertexHelper& mesh) {
    if (!IsActive() || !(horizontal || vertical || isLay)) return;
    const engine::Graphic* target = graphic();
    const engine::RectTransform* rectangle = target ? target->rectTransform() : nullptr;
    if (!rectangle) return;
    const engine::Rect rect = rectangle->rect();
    const float w = rect.width, h = rect.height;
    const Vector2 pivot = rectangle->pivot();
    // Vertices are measured from the pivot, so c is the rectangle's centre as seen from there.
    const Vector2 c(w * (Center.x - pivot.x), h * (Center.y - pivot.y));
    // The sum of two opposite edges' coordinates; subtracting a vertex from it mirrors the vertex
    // about the centre. With width 200 and pivot 0 the sum is 200, so x 30 becomes 170.
    const Vector2 mirrorSum(w * (1.0f - 2.0f * pivot.x), h * (1.0f - 2.0f * pivot.y));
    // A rectangle without width or height has nothing to stretch the quarter turn to.
    const bool lay = isLay && w > 0.0f && h > 0.0f;
    const float aspect = lay ? w / h : 1.0f;

    engine::UIVertex vertex;
    for (int i = 0; i < mesh.currentVertCount(); ++i) {
        mesh.PopulateUIVertex(vertex, i);
        Vector3 p = vertex.position;
        if (lay) {
            const Vector3 turned = RotZ90 * Vector3(p.x - c.x, p.y - c.y, 0.0f);
            // For a 200 by 100 rectangle with a central pivot, aspect is 2: corner (100, 50) turns
            // to (-50, 100) and is stretched to (-100, 50), again a corner.
            p.x = c.x + aspect * turned.x;
            p.y = c.y + turned.y / aspect;
        }
        if (horizontal) p.x = mirrorSum.x - p.x;
        if (vertical) p.y = mirrorSum.y - p.y;
        vertex.position = p;
        mesh.SetUIVertex(vertex, i);
    }
    // Both mirrors together amount to a half turn, which keeps the winding, as the quarter turn
    // does; so only a single mirror needs the reversal. Reversing the whole list also reverses the
    // order in which the triangles are drawn.
    if (horizontal != vertical && indicesInfo) {
        engine::VertexHelper::IndexList& indices = mesh.*indicesInfo;
        std::reverse(indices.begin(), indices.end());
    }
}

void SpriteFlip::Fields(engine::FieldVisitor& v) {
    v("isLay", isLay);
    v("horizontal", horizontal);
    v("vertical", vertical);
}

}  // namespace shell
