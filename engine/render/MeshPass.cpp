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
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
)";

// Curved shapes and textured ones: lit per pixel.
const char* kSmoothVertex = R"(
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kSmoothFragment = R"(
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if TEXTURED
    vec4 albedo = uColor * texture(uTexture, vUv);
#else
    vec4 albedo = uColor;
#endif
    oColor = vec4(Lit(albedo.rgb, n), albedo.a);
}
)";

// Plain-coloured shapes with flat faces (boxes, floor tiles, cards): a face has one normal, so its
// light is worked out once per corner, for both sides, and each pixel only picks its side.
const char* kFlatVertex = R"(
uniform vec4 uColor;
flat out vec4 vFront;
flat out vec4 vBack;
void main() {
    vec3 n = normalize(uNormalMatrix * aNormal);
    vFront = vec4(Lit(uColor.rgb, n), uColor.a);
    vBack = vec4(Lit(uColor.rgb, -n), uColor.a);
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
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
uniform vec4 uColor;
flat out vec4 vFront;
out vec2 vGround;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vFront = vec4(Lit(uColor.rgb, normalize(uNormalMatrix * aNormal)), uColor.a);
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

}  // namespace

MeshPass::Shader::Shader(const char* name, const std::string& vertex, const std::string& fragment)
    : program(name, vertex.c_str(), fragment.c_str()) {
    model = program.Uniform("uModel");
    viewProjection = program.Uniform("uViewProjection");
    normalMatrix = program.Uniform("uNormalMatrix");
    color = program.Uniform("uColor");
    toLight = program.Uniform("uToLight");
    texture = program.Uniform("uTexture");
}

MeshPass::MeshPass()
    : textured_("shape", kSmoothVertexSource, kTexturedFragmentSource),
      plain_("plain shape", kSmoothVertexSource, kPlainFragmentSource),
      flat_("flat shape", kFlatVertexSource, kFlatFragmentSource),
      floor_("floor", kFloorVertexSource, kFloorFragmentSource) {
    glGenVertexArrays(1, &pieces_.vao);
    glGenBuffers(1, &pieces_.vbo);
    glBindVertexArray(pieces_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, pieces_.vbo);
    DescribeVertices();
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
    // State is changed only where an item differs from the one before.
    const Shader* shader = nullptr;
    GLuint boundTexture = 0, boundVao = 0;
    int culling = -1, blending = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshItem& item = items[i];
        const FloorDrawing::Tile* cut = floor && i < floor->tiles.size() && !floor->tiles[i].whole ? &floor->tiles[i] : nullptr;
        if (cut && cut->count == 0) continue;  // hidden altogether
        const GpuMesh& mesh = cut ? pieces_ : Mesh(item.primitive, item.capsuleRatio, item.shape);
        const Shader* wanted = !item.texture.empty()         ? &textured_
                               : item.floor                   ? &floor_
                               : HasFlatFaces(item.primitive) ? &flat_
                                                              : &plain_;
        if (wanted != shader) {
            shader = wanted;
            shader->program.Use();
        }
        if (const int cull = IsClosedPrimitive(item.primitive); cull != culling) {
            culling = cull;
            if (cull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
        }
        if (const int blend = NeedsBlending(item); blend != blending) {
            blending = blend;
            if (blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        if (!item.texture.empty()) {
            const GLuint picture = textures.Get(item.texture);
            const GLuint texture = picture ? picture : textures.white();
            if (texture != boundTexture) glBindTexture(GL_TEXTURE_2D, boundTexture = texture);
        }
        GlProgram::Set(shader->model, item.model);
        GlProgram::SetNormalMatrix(shader->normalMatrix, item.model);
        GlProgram::Set(shader->color, item.color);
        if (mesh.vao != boundVao) glBindVertexArray(boundVao = mesh.vao);
        if (cut) glDrawArrays(GL_TRIANGLES, static_cast<GLint>(cut->first * 6), static_cast<GLsizei>(cut->count * 6));
        else glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);  // the passes after this one blend
    glDepthMask(GL_TRUE);
}

}  // namespace engine
