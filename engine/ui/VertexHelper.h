#pragma once
// The mesh builder of interface graphics: a graphic puts its vertices (position in its rectangle's
// space, 8-bit colour, texture coordinates) and its triangle index list in here, the mesh effects on
// its object change them, and the renderer draws the result. Each Graphic keeps one as its mesh.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

class VertexHelper {
public:
    using IndexList = std::vector<int>;
    // A handle to the triangle index list inside a builder, for effects that rework the triangles
    // themselves (`builder.*handle`).
    using IndexListHandle = IndexList VertexHelper::*;
    static IndexListHandle IndexListField() { return &VertexHelper::m_Indices; }

    void Clear();
    int currentVertCount() const { return static_cast<int>(m_Vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_Indices.size()); }

    void AddVert(const UIVertex& vertex) { m_Vertices.push_back(vertex); }
    void AddVert(const Vector3& position, Color32 color, Vector2 uv0) { m_Vertices.push_back({position, color, uv0}); }
    void AddTriangle(int a, int b, int c);
    // Four corners in order around the quad, as two triangles (0, 1, 2) and (2, 3, 0); `uvMin` goes with
    // the first corner and `uvMax` with the third.
    void AddQuad(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax, Color32 color);

    void PopulateUIVertex(UIVertex& vertex, int i) const { vertex = m_Vertices[static_cast<size_t>(i)]; }
    void SetUIVertex(const UIVertex& vertex, int i) { m_Vertices[static_cast<size_t>(i)] = vertex; }

    const std::vector<UIVertex>& vertices() const { return m_Vertices; }
    const IndexList& indices() const { return m_Indices; }

private:
    std::vector<UIVertex> m_Vertices;
    IndexList m_Indices;
};

}  // namespace engine
