/*
 * Turns a particle system's live particles into textured quads on the canvas. Awake finds the
 * system, sizes the copy buffer and takes over the renderer's texture. From then on Update
 * advances the simulation and marks the vertices dirty, and OnPopulateMesh builds quads from the
 * state it left. Each particle passes through ToLocal and Corners and, on an animated sheet,
 * SheetProgress and SheetTile. Without a particle system, Update, Replay and OnPopulateMesh return
 * at once.
 */
#include "shell/ui/UIParticle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace shell {

using engine::Vector2;
using engine::Vector3;

float UIParticle::SheetProgress(const engine::ParticleSystemTextureSheet& sheet, float remaining, float startLifetime) {
    // A start lifetime of zero or less counts as nothing left, which avoids the division. With
    // frameOverTime 1 and no curve, a particle with 1 of its 4 seconds left gives 1 - 0.25 = 0.75.
    const float left = startLifetime > 0.0f ? remaining / startLifetime : 0.0f;
    if (sheet.HasCurve()) return sheet.FrameCurve().Evaluate(1.0f - left);
    return (sheet.frameOverTime > 0.0f ? sheet.frameOverTime : 1.0f) - left;
}

UIParticle::TileUV UIParticle::SheetTile(const engine::ParticleSystemTextureSheet& sheet, float progress) {
    const int tilesX = std::max(sheet.numTilesX, 1), tilesY = std::max(sheet.numTilesY, 1);
    const int count = tilesX * tilesY;
    const float width = 1.0f / static_cast<float>(tilesX), height = 1.0f / static_cast<float>(tilesY);
    // Only the fraction within the current cycle counts: 0.7 over 2 cycles is 1.4, so 0.4. The
    // finite check must come before the casts below, since converting NaN to int is undefined.
    float q = std::fmod(progress * static_cast<float>(std::max(sheet.cycleCount, 1)), 1.0f);
    q = std::isfinite(q) ? engine::Mathf::Clamp01(q) : 0.0f;
    // On a 4 by 2 sheet q = 0.7 gives tile floor(5.6) = 5, which is column 1 of row 1, so `min` is
    // (0.25, 0.5). SingleRow with rowIndex 1 gives 4 + floor(2.8) = 6 instead.
    int tile = sheet.animation == engine::ParticleSystemAnimationType::SingleRow
                   ? tilesX * sheet.rowIndex + static_cast<int>(std::floor(q * static_cast<float>(tilesX)))
                   : static_cast<int>(std::floor(q * static_cast<float>(count)));
    tile = ((tile % count) + count) % count;  // a row index past the sheet wraps round, never below 0
    const int column = tile % tilesX, row = tile / tilesX;
    const Vector2 min(static_cast<float>(column) * width, static_cast<float>(row) * height);
    return {min, min + Vector2(width, height)};
}

void UIParticle::Corners(Vector2 centre, Vector2 halfSize, float rotation, Vector2 out[4]) {
    // Negated because a growing angle turns counter-clockwise. For a square of half size 1 at
    // rotation 90, u is (0, -1) and v is (1, 0), so the bottom left corner lands at (-1, 1), the
    // top left.
    const float theta = -rotation * engine::Mathf::Deg2Rad;
    const Vector2 u(halfSize.x * std::cos(theta), halfSize.y * std::sin(theta));
    const Vector2 v(halfSize.x * std::cos(theta + HALF_PI), halfSize.y * std::sin(theta + HALF_PI));
    out[0] = centre - u - v;
    out[1] = centre - u + v;
    out[2] = centre + u + v;
    out[3] = centre + u - v;
}

std::string UIParticle::mainTexture() const { return material_ ? material_->mainTexture : std::string(); }

void UIParticle::Fields(engine::FieldVisitor& v) {
    Graphic::Fields(v);
    v("withChildren", withChildren);
}

void UIParticle::Methods(engine::MethodTable& m) {
    Graphic::Methods(m);
    m.Add("Replay", &UIParticle::Replay);
}

void UIParticle::Awake() {
    particle_ = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
    renderer_ = engine::Ref<engine::ParticleSystemRenderer>(GetComponent<engine::ParticleSystemRenderer>());
    if (engine::ParticleSystem* system = particle_.get()) {
        // Sized once from the maximum at creation; raising the maximum later does not let more
        // particles be drawn.
        buffer_.resize(static_cast<size_t>(std::max(system->main.maxParticles, 0)));
        const engine::ParticleSystemTextureSheet& sheet = system->textureSheetAnimation;
        if (sheet.enabled) {
            const int tilesX = std::max(sheet.numTilesX, 1), tilesY = std::max(sheet.numTilesY, 1);
            tileCount_ = tilesX * tilesY;
            tileSize_ = Vector2(1.0f / static_cast<float>(tilesX), 1.0f / static_cast<float>(tilesY));
        }
    }
    // This graphic draws the particles now; the system's own renderer would draw them a second time.
    material_ = std::make_unique<engine::Material>();
    material_->name = "Default UI Material (Instance)";
    if (engine::ParticleSystemRenderer* renderer = renderer_.get()) {
        renderer->SetEnabled(false);
        if (const engine::Material* look = renderer->sharedMaterial()) material_->mainTexture = look->mainTexture;
    }
}

void UIParticle::Update() {
    engine::ParticleSystem* system = particle_.get();
    if (!system) return;
    const float dt = system->main.useUnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    // The last argument is false here and true in Replay: a frame continues the effect instead of
    // restarting it.
    system->Simulate(dt, withChildren, false);
    SetVerticesDirty();
}

void UIParticle::Replay() {
    engine::ParticleSystem* system = particle_.get();
    if (!system) return;
    system->Simulate(0.0f, withChildren, true);
    system->Play(withChildren);
}

Vector3 UIParticle::ToLocal(const Vector3& position) const {
    // Dereferenced unchecked, so a caller must first make sure the system exists, as
    // OnPopulateMesh does.
    const engine::ParticleSystem& system = *particle_.get();
    switch (system.main.simulationSpace) {
        case engine::ParticleSystemSimulationSpace::World:
            return transform()->InverseTransformPoint(position);
        case engine::ParticleSystemSimulationSpace::Custom:
            // A custom space is left through world space. With none set, or when it is this very
            // transform, the position is taken as already local.
            if (const engine::Transform* space = system.main.customSimulationSpace.get(); space && space != transform())
                return transform()->InverseTransformPoint(space->TransformPoint(position));
            return position;
        default:
            return position;
    }
}

void UIParticle::OnPopulateMesh(engine::VertexHelper& mesh, const engine::Rect&) {
    const engine::ParticleSystem* system = particle_.get();
    if (!system) return;
    const std::vector<engine::Particle>& live = system->GetParticles();
    // The buffer may be smaller than the live list; particles past its end are not drawn.
    const size_t count = std::min(live.size(), buffer_.size());
    std::copy_n(live.begin(), count, buffer_.begin());

    float scale = 1.0f;
    if (system->main.scalingMode == engine::ParticleSystemScalingMode::Shape)
        if (engine::Canvas* on = canvas()) scale = on->rootCanvas()->EffectiveScaleFactor();
    const engine::ParticleSystemTextureSheet& sheet = system->textureSheetAnimation;
    const bool animated = sheet.enabled && tileCount_ > 0;
    for (size_t i = 0; i < count; ++i) {
        const engine::Particle& p = buffer_[i];
        Vector3 centre = ToLocal(p.position);
        // A factor of 2 brings a centre at (100, 40) to (50, 20); the check keeps a zero factor
        // from dividing.
        if (scale > 0.0f) centre = centre / scale;
        const Vector3 size = p.GetCurrentSize3D();
        Vector2 corners[4];
        Corners(Vector2(centre.x, centre.y), Vector2(size.x * 0.5f, size.y * 0.5f), p.rotation, corners);
        TileUV uv{Vector2(0, 0), Vector2(1, 1)};
        if (animated) uv = SheetTile(sheet, SheetProgress(sheet, p.remainingLifetime, p.startLifetime));
        // Same corner order as Corners: lower left, upper left, upper right, lower right. Changing
        // one without the other would turn or mirror the picture.
        const Vector2 uvs[4] = {uv.min, Vector2(uv.min.x, uv.max.y), uv.max, Vector2(uv.max.x, uv.min.y)};
        const engine::Color32 colour(p.GetCurrentColor());
        // Read before the four vertices go in, so the indices below are relative to this quad.
        // With 4 vertices already present the triangles are 4-5-6 and 6-7-4, sharing the diagonal.
        const int first = mesh.currentVertCount();
        for (int k = 0; k < 4; ++k) {
            quad_[k].position = Vector3(corners[k].x, corners[k].y, centre.z);
            quad_[k].color = colour;
            quad_[k].uv0 = uvs[k];
            mesh.AddVert(quad_[k]);
        }
        mesh.AddTriangle(first, first + 1, first + 2);
        mesh.AddTriangle(first + 2, first + 3, first);
    }
}

}  // namespace shell
