#include "engine/render/MeshPass.h"

#include <cmath>
#include <cstddef>

#include "engine/render/FigureShapes.h"
#include "engine/render/Primitives.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uToLight;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 albedo = uColor * texture(uTexture, vUv);
    // Sky from above, a warm bounce from the floor, and a warm sun.
    vec3 ambient = mix(vec3(0.54, 0.51, 0.48), vec3(0.66, 0.66, 0.68), n.y * 0.5 + 0.5);
    float sun = max(dot(n, uToLight), 0.0);
    // Tuned so that a floor facing up comes out close to its own colour and the sides of things a
    // little darker: bright without burning out, the faces of low-poly shapes telling apart.
    oColor = vec4(albedo.rgb * (ambient + vec3(0.36, 0.33, 0.27) * sun), albedo.a);
}
)";

}  // namespace

MeshPass::MeshPass() : program_("shape", kVertex, kFragment) {}

MeshPass::~MeshPass() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ebo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
}

const MeshPass::GpuMesh& MeshPass::Mesh(PrimitiveType type, float capsuleRatio, int shape) {
    const int ratioKey = type == PrimitiveType::Capsule ? static_cast<int>(std::lround(capsuleRatio * 100.0f)) : 0;
    // Built shapes (FigureShapes.h) after the primitives' numbers.
    const auto key = shape >= 0 ? std::make_pair(kFirstShapeKey + shape, 0) : std::make_pair(static_cast<int>(type), ratioKey);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    const MeshData data = shape >= 0 ? BuildShape(shape) : BuildPrimitive(type, capsuleRatio);
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ebo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    return meshes_[key] = mesh;
}

void MeshPass::Draw(const std::vector<MeshItem>& items, const Matrix4x4& viewProjection, TextureCache& textures, bool depthWrite) {
    if (items.empty()) return;
    program_.Use();
    program_.Set("uViewProjection", viewProjection);
    program_.Set("uTexture", 0);
    // The sun: high, from the front left of a camera looking down the +Z floor.
    program_.Set("uToLight", Vector3(-0.35f, 0.85f, -0.40f).normalized());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    // The engine's world is left-handed: outward faces come out clockwise on the screen.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    for (const MeshItem& item : items) {
        const GpuMesh& mesh = Mesh(item.primitive, item.capsuleRatio, item.shape);
        if (IsClosedPrimitive(item.primitive)) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        const GLuint texture = textures.Get(item.texture);
        glBindTexture(GL_TEXTURE_2D, texture ? texture : textures.white());
        program_.Set("uModel", item.model);
        program_.SetNormalMatrix("uNormalMatrix", item.model);
        program_.Set("uColor", item.color);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
