#include "engine/render/MeshPass.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/render/FigureShapes.h"
#include "engine/render/Primitives.h"

namespace engine {

namespace {

// The light on a surface of colour `albedo` facing `n`: sky from above, a warm bounce from the floor,
// and a warm sun. Tuned so that a floor facing up comes out close to its own colour and the sides of
// things a little darker: bright without burning out, the faces of low-poly shapes telling apart.
const char* kLight = R"(
uniform vec3 uToLight;
vec3 Lit(vec3 albedo, vec3 n) {
    vec3 ambient = mix(vec3(0.54, 0.51, 0.48), vec3(0.66, 0.66, 0.68), n.y * 0.5 + 0.5);
    float sun = max(dot(n, uToLight), 0.0);
    return albedo * (ambient + vec3(0.36, 0.33, 0.27) * sun);
}
)";

const char* kInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Each drawn shape's own: where it goes, how its normals turn, its colour.
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
)";

// Curved shapes and textured ones: lit per pixel.
const char* kSmoothVertex = R"(
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* kSmoothFragment = R"(
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if TEXTURED
    vec4 albedo = vColor * texture(uTexture, vUv);
#else
    vec4 albedo = vColor;
#endif
    oColor = vec4(Lit(albedo.rgb, n), albedo.a);
}
)";

// Plain-coloured shapes with flat faces (boxes, floor tiles, cards): a face has one normal, so its
// light is worked out once per corner, for both sides, and each pixel only picks its side.
const char* kFlatVertex = R"(
flat out vec4 vFront;
flat out vec4 vBack;
void main() {
    vec3 n = normalize(aNormalMatrix * aNormal);
    vFront = vec4(Lit(aColor.rgb, n), aColor.a);
    vBack = vec4(Lit(aColor.rgb, -n), aColor.a);
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* kFlatFragment = R"(
flat in vec4 vFront;
flat in vec4 vBack;
out vec4 oColor;
void main() {
    oColor = gl_FrontFacing ? vFront : vBack;
}
)";

// Room floors: lit as a flat face, laid in tiles of a metre on the world's grid in two shades of
// their colour, with thin grout lines between them. Worked out from the position, so that a floor
// drawn in cut pieces tiles exactly as a whole one, and without a texture read.
const char* kFloorVertex = R"(
flat out vec4 vFront;
out vec2 vGround;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vFront = vec4(Lit(aColor.rgb, normalize(aNormalMatrix * aNormal)), aColor.a);
    vGround = world.xz;
    gl_Position = uViewProjection * world;
}
)";

const char* kFloorFragment = R"(
flat in vec4 vFront;
in vec2 vGround;
out vec4 oColor;
void main() {
    vec2 cell = floor(vGround);
    float second = mod(cell.x + cell.y, 2.0);
    // How near the tile's edge, 0.5 on it; the grout's edge smoothed over about a pixel.
    vec2 across = abs(fract(vGround) - 0.5);
    float edge = max(across.x, across.y);
    float grout = smoothstep(0.485 - fwidth(edge), 0.485, edge);
    float shade = mix(1.0, 0.93, second) * mix(1.0, 0.84, grout);
    oColor = vec4(vFront.rgb * shade, vFront.a);
}
)";

std::string Source(std::initializer_list<const char*> parts) {
    std::string text = "#version 330 core\n";
    for (const char* part : parts) text += part;
    return text;
}

const std::string kSmoothVertexSource = Source({kInputs, kSmoothVertex});
const std::string kTexturedFragmentSource = Source({"#define TEXTURED 1\n", kLight, kSmoothFragment});
const std::string kPlainFragmentSource = Source({"#define TEXTURED 0\n", kLight, kSmoothFragment});
const std::string kFlatVertexSource = Source({kInputs, kLight, kFlatVertex});
const std::string kFlatFragmentSource = Source({kFlatFragment});
const std::string kFloorVertexSource = Source({kInputs, kLight, kFloorVertex});
const std::string kFloorFragmentSource = Source({kFloorFragment});

bool HasFlatFaces(PrimitiveType type) {
    return type == PrimitiveType::Box || type == PrimitiveType::Plane || type == PrimitiveType::Quad;
}

// Blending changes nothing for a plain colour that is fully opaque, and costs every pixel it covers.
bool NeedsBlending(const MeshItem& item) { return !item.texture.empty() || item.color.a < 1.0f; }

// The layout of MeshVertex, for the vertex array and buffer bound.
void DescribeVertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
}

using Instance = MeshPass::Instance;
constexpr GLuint kFirstInstanceAttribute = 3;  // the model's four columns, the normal matrix's three, the colour
constexpr GLuint kInstanceAttributes = 8;

void EnableInstances() {
    for (GLuint a = kFirstInstanceAttribute; a < kFirstInstanceAttribute + kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// Points the instance attributes of the bound vertex array at the instances from `first` on, in the
// bound array buffer.
void PointInstances(size_t first) {
    const auto at = [first](size_t offset) { return reinterpret_cast<void*>(first * sizeof(Instance) + offset); };
    const GLsizei stride = sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kFirstInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kFirstInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kFirstInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
}

}  // namespace

MeshPass::Shader::Shader(const char* name, const std::string& vertex, const std::string& fragment)
    : program(name, vertex.c_str(), fragment.c_str()) {
    viewProjection = program.Uniform("uViewProjection");
    toLight = program.Uniform("uToLight");
    texture = program.Uniform("uTexture");
}

MeshPass::MeshPass()
    : textured_("shape", kSmoothVertexSource, kTexturedFragmentSource),
      plain_("plain shape", kSmoothVertexSource, kPlainFragmentSource),
      flat_("flat shape", kFlatVertexSource, kFlatFragmentSource),
      floor_("floor", kFloorVertexSource, kFloorFragmentSource) {
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &pieces_.vao);
    glGenBuffers(1, &pieces_.vbo);
    glBindVertexArray(pieces_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, pieces_.vbo);
    DescribeVertices();
    EnableInstances();
    glBindVertexArray(0);
}

void MeshPass::UploadPieces(const std::vector<FloorPiece>& pieces) {
    // Two triangles a piece, wound and mapped as the whole tile's (Primitives.cpp): texture u runs
    // with x, v against z.
    vertices_.clear();
    for (const FloorPiece& p : pieces) {
        auto corner = [&](float x, float z) { vertices_.push_back({{x, 0.0f, z}, {0.0f, 1.0f, 0.0f}, {x + 0.5f, 0.5f - z}}); };
        corner(p.x0, p.z1), corner(p.x1, p.z1), corner(p.x1, p.z0);
        corner(p.x0, p.z1), corner(p.x1, p.z0), corner(p.x0, p.z0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, pieces_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(MeshVertex)), vertices_.data(), GL_STREAM_DRAW);
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &pieces_.vbo);
    glDeleteVertexArrays(1, &pieces_.vao);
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
    DescribeVertices();
    EnableInstances();
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    return meshes_[key] = mesh;
}

void MeshPass::Draw(std::span<const MeshItem> items, const Matrix4x4& viewProjection, TextureCache& textures, bool depthWrite,
                    const FloorDrawing* floor) {
    if (items.empty()) return;
    if (floor && !floor->pieces.empty()) UploadPieces(floor->pieces);
    // The sun: high, from the front left of a camera looking down the +Z floor.
    const Vector3 toLight = Vector3(-0.35f, 0.85f, -0.40f).normalized();
    for (Shader* shader : {&textured_, &plain_, &flat_, &floor_}) {
        shader->program.Use();
        GlProgram::Set(shader->viewProjection, viewProjection);
        GlProgram::Set(shader->texture, 0);
        GlProgram::Set(shader->toLight, toLight);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    // The engine's world is left-handed: outward faces come out clockwise on the screen.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    // Items alike in mesh, shader, state and texture are drawn in one call, as instances. Solid ones
    // are grouped wherever they are in the list, each group drawn where its first item comes (the
    // depth test sorts them out); see-through ones only with the items next to them, keeping their order.
    batches_.clear();
    order_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshItem& item = items[i];
        const FloorDrawing::Tile* cut = floor && i < floor->tiles.size() && !floor->tiles[i].whole ? &floor->tiles[i] : nullptr;
        if (cut && cut->count == 0) continue;  // hidden altogether
        Batch b;
        b.mesh = cut ? &pieces_ : &Mesh(item.primitive, item.capsuleRatio, item.shape);
        b.shader = !item.texture.empty()         ? &textured_
                   : item.floor                   ? &floor_
                   : HasFlatFaces(item.primitive) ? &flat_
                                                  : &plain_;
        b.cull = IsClosedPrimitive(item.primitive);
        b.blend = NeedsBlending(item);
        if (!item.texture.empty()) {
            const GLuint picture = textures.Get(item.texture);
            b.texture = picture ? picture : textures.white();
        }
        b.cut = cut;
        auto alike = [&](const Batch& o) {
            return !o.cut && !cut && o.mesh == b.mesh && o.shader == b.shader && o.cull == b.cull && o.blend == b.blend && o.texture == b.texture;
        };
        size_t into = batches_.size();
        if (depthWrite) {
            for (size_t k = 0; k < batches_.size(); ++k)
                if (alike(batches_[k])) into = k;
        } else if (!batches_.empty() && alike(batches_.back())) {
            into = batches_.size() - 1;
        }
        if (into == batches_.size()) batches_.push_back(b);
        ++batches_[into].count;
        order_.push_back({into, i});
    }
    // The instances, batch by batch.
    for (size_t k = 0, first = 0; k < batches_.size(); ++k) {
        batches_[k].first = first;
        first += batches_[k].count;
        batches_[k].count = 0;
    }
    instances_.resize(order_.size());
    for (const auto& [batch, index] : order_) {
        Batch& b = batches_[batch];
        Instance& in = instances_[b.first + b.count++];
        const MeshItem& item = items[index];
        std::copy(item.model.m, item.model.m + 16, in.model);
        GlProgram::NormalMatrix(item.model, in.normal);
        const float color[4] = {item.color.r, item.color.g, item.color.b, item.color.a};
        std::copy(color, color + 4, in.color);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);

    // State is changed only where a batch differs from the one before.
    const Shader* shader = nullptr;
    GLuint boundTexture = 0;
    int culling = -1, blending = -1;
    for (const Batch& b : batches_) {
        if (b.shader != shader) {
            shader = b.shader;
            shader->program.Use();
        }
        if (b.cull != culling) {
            culling = b.cull;
            if (b.cull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        if (b.blend != blending) {
            blending = b.blend;
            if (b.blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        if (b.texture && b.texture != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = b.texture);
        glBindVertexArray(b.mesh->vao);
        PointInstances(b.first);
        const auto count = static_cast<GLsizei>(b.count);
        if (b.cut) glDrawArraysInstanced(GL_TRIANGLES, static_cast<GLint>(b.cut->first * 6), static_cast<GLsizei>(b.cut->count * 6), count);
        else glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);  // the passes after this one blend
    glDepthMask(GL_TRUE);
}

}  // namespace engine
