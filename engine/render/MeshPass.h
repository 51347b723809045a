#pragma once
// Draws the scene's shapes lit by one directional light and a sky/ground ambient, in each material's
// colour (times its texture when it has one). Built primitives are uploaded once and shared.
// Needs a current context.
#include <epoxy/gl.h>

#include <map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GlProgram.h"
#include "engine/render/TextureCache.h"

namespace engine {

class MeshPass {
public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // `depthWrite` off for see-through shapes, which are drawn after the solid ones.
    void Draw(const std::vector<MeshItem>& items, const Matrix4x4& viewProjection, TextureCache& textures, bool depthWrite);
    int drawCalls() const { return drawCalls_; }
    void ResetCounters() { drawCalls_ = 0; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };
    static constexpr int kFirstShapeKey = 1000;
    const GpuMesh& Mesh(PrimitiveType type, float capsuleRatio, int shape);

    GlProgram program_;
    std::map<std::pair<int, int>, GpuMesh> meshes_;  // (primitive, capsule ratio in hundredths)
    int drawCalls_ = 0;
};

}  // namespace engine
