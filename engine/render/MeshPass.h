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

    // What each drawn shape brings of its own, read once per instance.
    struct Instance {
        float model[16];
        float normal[9];  // how its normals turn, column by column
        float color[4];
    };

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
        GLint viewProjection, toLight, texture;
    };
    // Items drawn in one call: `count` instances from `first` on.
    struct Batch {
        const GpuMesh* mesh = nullptr;
        const Shader* shader = nullptr;
        int cull = 0, blend = 0;
        GLuint texture = 0;                     // none for plain colours
        const FloorDrawing::Tile* cut = nullptr;  // a floor tile drawn in pieces, alone
        size_t first = 0, count = 0;
    };
    Shader textured_, plain_, flat_, floor_;
    std::map<std::pair<int, int>, GpuMesh> meshes_;  // (primitive, capsule ratio in hundredths)
    GpuMesh pieces_;  // this frame's pieces of floor tiles, in the tiles' own space
    std::vector<MeshVertex> vertices_;
    GLuint instanceBuffer_ = 0;
    std::vector<Batch> batches_;
    std::vector<std::pair<size_t, size_t>> order_;  // (batch, item) for each item drawn
    std::vector<Instance> instances_;
    int drawCalls_ = 0;
};

}  // namespace engine
