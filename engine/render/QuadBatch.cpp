/*
 * Gathers corners in a CPU-side vector and turns them into GL draw calls through one streaming
 * vertex buffer. Triangle, Quad and AddVertex only append to that vector; Flush uploads it and
 * issues the draw. The view, texture and shading mode are members that Flush reads when it draws,
 * so Begin and SetTexture flush before they change them. Whatever is still pending after the last
 * shape reaches the screen only when the caller flushes. Blend and depth state are not touched
 * here and apply as the caller left them.
 */
#include "engine/render/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uShading;
out vec4 oColor;
void main() {
    if (uShading == 1) {
        // Distance field: 0.5 on the outline; the width of a screen pixel keeps the edge smooth.
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.75, 1e-4);
        oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
    } else {
        oColor = vColor * texture(uTexture, vUv);
    }
    if (oColor.a <= 0.0) discard;
}
)";

// Clamping comes first because a value beyond 0..1 would wrap around in the cast; 0.5 becomes
// 127.5 and rounds to 128.
unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

QuadBatch::QuadBatch() : program_("interface", kVertex, kFragment) {
    viewProjectionAt_ = program_.Uniform("uViewProjection");
    shadingAt_ = program_.Uniform("uShading");
    textureAt_ = program_.Uniform("uTexture");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes back to 0..1 for the shader, undoing Byte.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // Room for 1024 quads at six corners each; clear() in Flush keeps the allocation, so later
    // frames reuse it.
    vertices_.reserve(6 * 1024);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void QuadBatch::Begin(const Matrix4x4& viewProjection) {
    // The pending corners were meant for the previous view, so they are drawn before it is
    // overwritten.
    Flush();
    viewProjection_ = viewProjection;
}

void QuadBatch::SetTexture(GLuint texture, Shading shading) {
    if (texture == texture_ && shading == shading_) return;
    Flush();
    texture_ = texture;
    shading_ = shading;
}

void QuadBatch::Push(const Vector3& p, Vector2 uv, const unsigned char rgba[4]) {
    vertices_.push_back({p.x, p.y, p.z, uv.x, uv.y, rgba[0], rgba[1], rgba[2], rgba[3]});
}

void QuadBatch::Triangle(const Vector3& a, Vector2 ua, const Vector3& b, Vector2 ub, const Vector3& c, Vector2 uc,
                         const Color& color) {
    const unsigned char rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    Push(a, ua, rgba);
    Push(b, ub, rgba);
    Push(c, uc, rgba);
}

void QuadBatch::Quad(const Vector3 corners[4], Vector2 uvMin, Vector2 uvMax, const Color& color) {
    // Corners 0 and 2 take uvMin and uvMax and the other two mix them. Both triangles share the
    // 0-2 diagonal, and its corners are pushed twice because the draw uses no indices.
    const Vector2 uv[4] = {uvMin, Vector2(uvMax.x, uvMin.y), uvMax, Vector2(uvMin.x, uvMax.y)};
    Triangle(corners[0], uv[0], corners[1], uv[1], corners[2], uv[2], color);
    Triangle(corners[0], uv[0], corners[2], uv[2], corners[3], uv[3], color);
}

void QuadBatch::AddVertex(const Vector3& p, Vector2 uv, Color32 color) {
    vertices_.push_back({p.x, p.y, p.z, uv.x, uv.y, color.r, color.g, color.b, color.a});
}

void QuadBatch::Flush() {
    if (vertices_.empty()) return;
    program_.Use();
    GlProgram::Set(viewProjectionAt_, viewProjection_);
    GlProgram::Set(shadingAt_, static_cast<int>(shading_));
    GlProgram::Set(textureAt_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    // A vertex array does not record the GL_ARRAY_BUFFER binding, and the upload calls below act
    // on whatever is bound there.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertices go after those of the draws before, into a buffer that is kept: writing where no
    // pending draw reads needs no waiting. Only a full buffer is given up for fresh storage (the
    // driver keeps the old one for the draws still reading it), twice as big if one batch is bigger.
    // It holds several frames of interface, so that this happens only every few frames.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    // Capacity starts at zero, so the first flush always comes through here and allocates at least
    // 2 MiB.
    if (used_ + bytes > capacity_) {
        capacity_ = std::max(capacity_, std::max<GLsizeiptr>(bytes, 2 * 1024 * 1024));
        while (capacity_ < bytes) capacity_ *= 2;
        // Passing no data detaches the old storage. Writing can then restart at zero without
        // touching what earlier draws read.
        glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
        used_ = 0;
    }
#if defined(__EMSCRIPTEN__)
    // WebGL cannot map buffers; it copies the data anyway.
    glBufferSubData(GL_ARRAY_BUFFER, used_, bytes, vertices_.data());
#else
    // The unsynchronized flag makes the driver skip its wait, which holds only because nothing
    // past used_ has been written since the last glBufferData. Reusing earlier bytes would corrupt
    // draws still in flight.
    if (void* room = glMapBufferRange(GL_ARRAY_BUFFER, used_, bytes, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT)) {
        std::memcpy(room, vertices_.data(), static_cast<size_t>(bytes));
        glUnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, used_, bytes, vertices_.data());  // a driver that would not map it
    }
#endif
    // The first vertex is a count, not a byte offset. The division is exact because each batch
    // adds whole vertices: at 24 bytes each, a first batch of six leaves used_ at 144 and the next
    // draw starts at vertex 6.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(used_ / static_cast<GLsizeiptr>(sizeof(Vertex))), static_cast<GLsizei>(vertices_.size()));
    used_ += bytes;
    glBindVertexArray(0);
    vertices_.clear();
    ++drawCalls_;
}

}  // namespace engine
