#pragma once
// Draws the scene's shapes lit by one directional light and a sky/ground ambient, in each material's
// colour (times its texture when it has one). Built primitives are uploaded once and shared. Solid
// plain-coloured shapes are drawn without blending, which would change nothing in them. Room floors
// are laid in tiles.
// Needs a current context.
#include <epoxy/gl.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/FloorCuts.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Primitives.h"
#include "engine/render/TextureCache.h"

namespace engine {

class MeshPass {
public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // `depthWrite` off for see-through shapes, which are drawn after the solid ones. With `floor`
    // (CutHiddenFloor of `items`), floor tiles are drawn as it says, only where they show.
    void Draw(std::span<const MeshItem> items, const Matrix4x4& viewProjection, TextureCache& textures, bool depthWrite,
              const FloorDrawing* floor = nullptr);
    int drawCalls() const { return drawCalls_; }
    void ResetCounters() { drawCalls_ = 0; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    static constexpr int kFirstShapeKey = 1000;
    const GpuMesh& Mesh(PrimitiveType type, float capsuleRatio, int shape);
    void UploadPieces(const std::vector<FloorPiece>& pieces);

    // A program and where its uniforms are, looked up once.
    struct Shader {
        Shader(const char* name, const std::string& vertex, const std::string& fragment);
        GlProgram program;
        GLint model, viewProjection, normalMatrix, color, toLight, texture;
    };
    Shader textured_, plain_, flat_, floor_;
    std::map<std::pair<int, int>, GpuMesh> meshes_;  // (primitive, capsule ratio in hundredths)
    GpuMesh pieces_;  // this frame's pieces of floor tiles, in the tiles' own space
    std::vector<MeshVertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace engine
