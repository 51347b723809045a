/*
 * Appends vertices and the indices that refer to them, so one builder can hold many shapes.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    m_Indices.push_back(a);
    m_Indices.push_back(b);
    m_Indices.push_back(c);
}

void VertexHelper::AddQuad(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax, Color32 color) {
    // Taken before the vertices are added: with 8 present, the triangles are (8, 9, 10) and (10,
    // 11, 8).
    const int first = currentVertCount();
    const Vector2 uv[4] = {uvMin, Vector2(uvMax.x, uvMin.y), uvMax, Vector2(uvMin.x, uvMax.y)};
    for (int i = 0; i < 4; ++i) AddVert(Vector3(corners[i].x, corners[i].y, 0.0f), color, uv[i]);
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

}  // namespace engine
