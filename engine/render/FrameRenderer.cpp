#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FillGeometry.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"

namespace engine {

namespace {

const Color kNoCameraBackground(0.10f, 0.10f, 0.12f, 1.0f);
const Color kShadow(0.0f, 0.0f, 0.0f, 0.30f);

Vector3 Apply(const Matrix4x4& m, Vector2 p) { return m.MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f)); }

// The part of `rect` a picture of `size` fills when it keeps its proportions, centred.
Rect FitAspect(const Rect& rect, Vector2 size) {
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(rect.width > 0.0f) || !(rect.height > 0.0f)) return rect;
    const float scale = std::min(rect.width / size.x, rect.height / size.y);
    const Vector2 fitted = size * scale;
    return Rect(rect.center() - fitted * 0.5f, fitted);
}

void StraightAlphaBlending() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::Draw(const Frame& frame) {
    meshes_.ResetCounters();
    batch_.ResetCounters();
    glViewport(0, 0, frame.width, frame.height);
    const Color background = frame.camera ? frame.camera->backgroundColor : kNoCameraBackground;
    glClearColor(background.r, background.g, background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    StraightAlphaBlending();
    pixelProjection_ = Matrix4x4::Ortho(0.0f, static_cast<float>(frame.width), 0.0f, static_cast<float>(frame.height), -10000.0f, 10000.0f);
    const DrawList& list = *frame.list;

    if (frame.camera) {
        cameraViewProjection_ = frame.camera->projectionMatrix() * frame.camera->worldToCameraMatrix();
        meshes_.Draw(list.opaque, cameraViewProjection_, textures_, true);
        DrawShadows(list.shadows);
        meshes_.Draw(list.transparent, cameraViewProjection_, textures_, false);

        // World-space interface: hidden behind what stands in front of it, never hiding anything.
        batch_.Begin(cameraViewProjection_);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        for (const CanvasDraw& canvas : list.worldCanvases) DrawCanvas(canvas);
        DrawParticles(list.particles, *frame.camera);
        batch_.Flush();
    }

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (const CanvasDraw& canvas : list.screenCanvases) {
        const bool onCamera = canvas.mode == RenderMode::ScreenSpaceCamera && frame.camera;
        batch_.Begin(onCamera ? cameraViewProjection_ : pixelProjection_);
        DrawCanvas(canvas);
    }
    batch_.Begin(pixelProjection_);
    if (frame.joystick.held) DrawJoystick(frame.joystick);
    if (frame.overlay) DrawOverlay(*frame.overlay, frame.width, frame.height);
    batch_.Flush();
    glDepthMask(GL_TRUE);
}

void FrameRenderer::DrawShadows(const std::vector<ShadowItem>& shadows) {
    if (shadows.empty()) return;
    batch_.Begin(cameraViewProjection_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    batch_.SetTexture(textures_.Get("Builtin/SoftDisc"), QuadBatch::Shading::Picture);
    for (const ShadowItem& s : shadows) {
        const Vector3 p = s.position;
        const float r = s.radius;
        const Vector3 corners[4] = {p + Vector3(-r, 0, -r), p + Vector3(r, 0, -r), p + Vector3(r, 0, r), p + Vector3(-r, 0, r)};
        batch_.Quad(corners, Vector2(0, 0), Vector2(1, 1), kShadow);
    }
    batch_.Flush();
    glDepthMask(GL_TRUE);
}

void FrameRenderer::DrawCanvas(const CanvasDraw& canvas) {
    for (const UiElement& e : canvas.elements) {
        if (e.kind == UiElement::Kind::Image) DrawImage(e);
        else DrawText(e);
    }
}

void FrameRenderer::DrawImage(const UiElement& e) {
    const GLuint picture = textures_.Get(e.texture);
    batch_.SetTexture(picture ? picture : textures_.white(), QuadBatch::Shading::Picture);
    const Rect rect = e.preserveAspect ? FitAspect(e.rect, e.spriteSize) : e.rect;
    if (e.imageType == Image::Type::Filled) {
        const std::vector<FillVertex> fill =
            BuildFill(rect, Rect(0, 0, 1, 1), e.fillMethod, e.fillOrigin, e.fillClockwise, e.fillAmount);
        for (size_t i = 0; i + 2 < fill.size(); i += 3)
            batch_.Triangle(Apply(e.toCanvasSpace, fill[i].position), fill[i].uv, Apply(e.toCanvasSpace, fill[i + 1].position),
                            fill[i + 1].uv, Apply(e.toCanvasSpace, fill[i + 2].position), fill[i + 2].uv, e.color);
        return;
    }
    const Vector3 corners[4] = {Apply(e.toCanvasSpace, rect.min()), Apply(e.toCanvasSpace, Vector2(rect.xMax(), rect.yMin())),
                                Apply(e.toCanvasSpace, rect.max()), Apply(e.toCanvasSpace, Vector2(rect.xMin(), rect.yMax()))};
    batch_.Quad(corners, Vector2(0, 0), Vector2(1, 1), e.color);
}

void FrameRenderer::DrawText(const UiElement& e) {
    const FontFace* font = glyphs_.Font(e.font);
    if (!font || e.text.empty()) return;
    const TextLayoutResult layout = LayOutText(*font, e.text, e.fontSize, e.rect, e.alignment);
    batch_.SetTexture(glyphs_.texture(), QuadBatch::Shading::DistanceField);
    for (const PlacedGlyph& placed : layout.glyphs) {
        const GlyphAtlas::Glyph& g = glyphs_.Get(*font, placed.codepoint, [this] { batch_.Flush(); });
        if (!g.visible) continue;
        const float s = e.fontSize;
        const Vector2 lo = placed.pen + Vector2(g.left, g.bottom) * s, hi = placed.pen + Vector2(g.right, g.top) * s;
        const Vector3 corners[4] = {Apply(e.toCanvasSpace, lo), Apply(e.toCanvasSpace, Vector2(hi.x, lo.y)),
                                    Apply(e.toCanvasSpace, hi), Apply(e.toCanvasSpace, Vector2(lo.x, hi.y))};
        batch_.Quad(corners, g.uvMin, g.uvMax, e.color);
    }
}

void FrameRenderer::DrawParticles(const std::vector<ParticleItem>& particles, const Camera& camera) {
    if (particles.empty()) return;
    const Vector3 right = camera.transform()->right(), up = camera.transform()->up();
    for (const ParticleItem& p : particles) {
        const GLuint picture = textures_.Get(p.texture.empty() ? "Builtin/SoftDisc" : p.texture);
        batch_.SetTexture(picture ? picture : textures_.white(), QuadBatch::Shading::Picture);
        const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        batch_.Quad(corners, Vector2(0, 0), Vector2(1, 1), p.color);
    }
}

void FrameRenderer::DrawJoystick(const JoystickView& j) {
    auto disc = [&](const char* picture, Vector2 centre, float radius, const Color& color) {
        batch_.SetTexture(textures_.Get(picture), QuadBatch::Shading::Picture);
        const Vector3 corners[4] = {Vector3(centre.x - radius, centre.y - radius, 0), Vector3(centre.x + radius, centre.y - radius, 0),
                                    Vector3(centre.x + radius, centre.y + radius, 0), Vector3(centre.x - radius, centre.y + radius, 0)};
        batch_.Quad(corners, Vector2(0, 0), Vector2(1, 1), color);
    };
    disc("Builtin/Circle", j.base, j.radius, Color(0.0f, 0.0f, 0.0f, 0.18f));
    disc("Builtin/Ring", j.base, j.radius, Color(1.0f, 1.0f, 1.0f, 0.55f));
    disc("Builtin/Circle", j.knob, j.radius * 0.45f, Color(1.0f, 1.0f, 1.0f, 0.75f));
}

void FrameRenderer::DrawOverlay(const std::vector<OverlayLine>& lines, int width, int height) {
    (void)width;
    const float defaultSize = std::max(14.0f, std::round(static_cast<float>(height) / 45.0f));
    for (const OverlayLine& line : lines) {
        UiElement e;
        e.kind = UiElement::Kind::Text;
        e.text = line.text;
        e.fontSize = line.fontSize > 0 ? static_cast<float>(line.fontSize) : defaultSize;
        // Overlay areas count from the upper left with y down; the screen from the lower left.
        const float top = static_cast<float>(height) - line.area.y;
        e.rect = Rect(line.area.x, top - line.area.height, line.area.width, line.area.height);
        // A soft dark copy underneath keeps the line readable on any background.
        e.color = Color(0.0f, 0.0f, 0.0f, 0.6f * line.color.a);
        e.toCanvasSpace = Matrix4x4::Translate(Vector3(1.5f, -1.5f, 0.0f));
        DrawText(e);
        e.color = line.color;
        e.toCanvasSpace = Matrix4x4::identity;
        DrawText(e);
    }
}

}  // namespace engine
