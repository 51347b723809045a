#pragma once
// Draws one frame into the bound framebuffer: the scene's shapes from the main camera, shadows,
// see-through shapes, world-space interface, particles, then the screen interface, the on-screen
// joystick while it is held, and the overlay lines on top. Needs a current OpenGL 3.3 context.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Overlay.h"
#include "engine/render/DrawList.h"
#include "engine/render/FragmentCounter.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/MeshPass.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/TextureCache.h"
#include "engine/view/SimulatedNotch.h"

namespace engine {

class Camera;

struct JoystickView {
    bool held = false;
    Vector2 base;  // screen pixels, origin bottom left
    Vector2 knob;
    float radius = 100.0f;
};

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();

    struct Frame {
        const DrawList* list = nullptr;
        const Camera* camera = nullptr;  // null: only the screen interface over a dark background
        int width = 0;
        int height = 0;
        JoystickView joystick;
        const std::vector<OverlayLine>* overlay = nullptr;
        const SimulatedNotch* notch = nullptr;  // a phone's cut-outs drawn in black over the interface
        Vector3 eyeOffset;  // the picture drawn from this far beside the camera (Framing.h)
    };
    void Draw(const Frame& frame);

    // Draw calls of the last frame.
    int drawCalls() const { return meshes_.drawCalls() + batch_.drawCalls(); }
    // Counts the fragment shader's runs per pass from now on (false when the driver cannot count).
    bool CountFragments();
    // What was counted so far (all zero when not counting).
    FragmentCounter::Totals fragmentCounts();

private:
    void Pass(DrawPass pass) {
        if (counter_) counter_->Begin(pass);
    }
    void DrawShadows(const std::vector<ShadowItem>& shadows);
    void DrawCanvas(const CanvasDraw& canvas);
    void DrawImage(const UiElement& e);
    void DrawText(const UiElement& e);
    // The triangles of an interface mesh in element space, each vertex colour's opacity times `alpha`.
    void DrawMesh(const UiElement& e, const std::vector<UIVertex>& vertices, const std::vector<int>& indices, float alpha);
    void DrawParticles(const std::vector<ParticleItem>& particles, const Camera& camera);
    void DrawJoystick(const JoystickView& joystick);
    void DrawNotch(const SimulatedNotch& cut, int width, int height);
    void DrawOverlay(const std::vector<OverlayLine>& lines, int width, int height);

    TextureCache textures_;
    GlyphAtlas glyphs_;
    MeshPass meshes_;
    QuadBatch batch_;
    VertexHelper glyphMesh_;  // a label's glyph quads, reused from label to label
    Matrix4x4 cameraViewProjection_ = Matrix4x4::identity;
    Matrix4x4 pixelProjection_ = Matrix4x4::identity;
    FloorDrawing floor_;  // the floor tiles' parts that can be seen, this frame
    std::unique_ptr<FragmentCounter> counter_;  // only while measuring
};

}  // namespace engine
