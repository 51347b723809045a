#pragma once
// Collects textured, coloured triangles and draws them in as few calls as the texture, the shading
// mode and the view allow: anything that changes one of them draws what was collected first.
// Needs a current context.
#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/GlProgram.h"

namespace engine {

class QuadBatch {
public:
    enum class Shading { Picture = 0, DistanceField = 1 };

    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Starts collecting for a view; draws what was pending.
    void Begin(const Matrix4x4& viewProjection);
    void SetTexture(GLuint texture, Shading shading);
    void Triangle(const Vector3& a, Vector2 ua, const Vector3& b, Vector2 ub, const Vector3& c, Vector2 uc, const Color& color);
    // Corners in order around the quad; uv of the first and third.
    void Quad(const Vector3 corners[4], Vector2 uvMin, Vector2 uvMax, const Color& color);
    // One corner of a triangle with its own colour; three in a row make a triangle.
    void AddVertex(const Vector3& p, Vector2 uv, Color32 color);
    void Flush();

    int drawCalls() const { return drawCalls_; }
    void ResetCounters() { drawCalls_ = 0; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        unsigned char r, g, b, a;
    };
    void Push(const Vector3& p, Vector2 uv, const unsigned char rgba[4]);

    GlProgram program_;
    GLint viewProjectionAt_ = -1, shadingAt_ = -1, textureAt_ = -1;
    GLuint vao_ = 0, vbo_ = 0;
    GLsizeiptr capacity_ = 0, used_ = 0;  // bytes of the vertex buffer, and how many are written
    std::vector<Vertex> vertices_;
    Matrix4x4 viewProjection_ = Matrix4x4::identity;
    GLuint texture_ = 0;
    Shading shading_ = Shading::Picture;
    int drawCalls_ = 0;
};

}  // namespace engine
