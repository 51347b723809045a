#pragma once
// Draws the particle system on its own object as an interface graphic: one quad per live particle, in
// the element's space, so that effects sit among the interface's pictures in its drawing order. The
// system's own renderer is turned off; this graphic advances the system itself each frame (by the real
// frame time when the system asks for unscaled time), its child systems too with `withChildren`.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/look/Renderer.h"  // with the Material, whose header needs it
#include "engine/look/Material.h"
#include "engine/look/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ParticleSystem.h"

namespace shell {

class UIParticle final : public engine::Graphic {
    ENGINE_TYPE(UIParticle)
public:
    static constexpr float HALF_PI = 1.5707964f;

    // The texture coordinates of one particle's tile: lower left and upper right.
    struct TileUV {
        engine::Vector2 min;
        engine::Vector2 max;
    };
    // Where on its life a particle is on the sheet (before the cycles), from its remaining and start
    // lifetime.
    static float SheetProgress(const engine::ParticleSystemTextureSheet& sheet, float remaining, float startLifetime);
    // The tile of the sheet a particle at `progress` shows.
    static TileUV SheetTile(const engine::ParticleSystemTextureSheet& sheet, float progress);
    // The four corners of a particle's quad around `centre`, bottom left, top left, top right, bottom
    // right for no rotation; `rotation` in degrees, turning clockwise as the particle system does.
    static void Corners(engine::Vector2 centre, engine::Vector2 halfSize, float rotation, engine::Vector2 out[4]);

    bool withChildren = true;

    bool WithChildren() const { return withChildren; }
    engine::ParticleSystem* Particle() const { return particle_.get(); }
    engine::ParticleSystemRenderer* ParticleRenderer() const { return renderer_.get(); }
    // This graphic's own copy of the interface material, with the particles' picture.
    const engine::Material* material() const { return material_.get(); }
    std::string mainTexture() const override;
    // How many particles the buffer holds (the system's maximum at creation).
    int bufferSize() const { return static_cast<int>(buffer_.size()); }

    // Starts the effect again from its beginning (its children too with `withChildren`).
    void Replay();

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

protected:
    void OnPopulateMesh(engine::VertexHelper& mesh, const engine::Rect& rect) override;

private:
    // A particle's position in this element's space.
    engine::Vector3 ToLocal(const engine::Vector3& position) const;

    engine::Ref<engine::ParticleSystem> particle_;
    engine::Ref<engine::ParticleSystemRenderer> renderer_;
    std::unique_ptr<engine::Material> material_;
    std::vector<engine::Particle> buffer_;
    int tileCount_ = 1;
    engine::Vector2 tileSize_{1.0f, 1.0f};
    engine::UIVertex quad_[4];
};

}  // namespace shell
