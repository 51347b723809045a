/*
 * Draws one frame from its draw list, back to front in kind: solid shapes, floor tiles with their
 * hidden parts cut away, shadows and see-through meshes, world-space interface and particles, then
 * the screen interface, notch, joystick and overlay lines. Draw sets the projections and the depth
 * state that the other methods rely on, so DrawCanvas, DrawParticles and the later helpers work
 * only after a batch_.Begin. Images and text both end in DrawMesh, which puts triangles into the
 * shared batch; text first gathers its glyphs in glyphMesh_ so that effects can change them.
 */
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FloorCuts.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

const Color kNoCameraBackground(0.10f, 0.10f, 0.12f, 1.0f);
const Color kShadow(0.0f, 0.0f, 0.0f, 0.30f);

Vector3 Apply(const Matrix4x4& m, Vector2 p) { return m.MultiplyPoint3x4(Vector3(p.x, p.y, 0.0f)); }

void StraightAlphaBlending() {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: over a cleared alpha of 1, a
    // source alpha of 0.3 gives 0.3 + 1 * 0.7 = 1, where the colour factors would give 0.09 + 0.7
    // = 0.79.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

FrameRenderer::FrameRenderer() = default;
FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::CountFragments() {
    if (!counter_) counter_ = std::make_unique<FragmentCounter>();
    // A counter that cannot count is dropped, so elsewhere a non-null counter_ is enough to know
    // that counting works. A later call tries again.
    if (!counter_->available()) counter_.reset();
    return counter_ != nullptr;
}

FragmentCounter::Totals FrameRenderer::fragmentCounts() { return counter_ ? counter_->Collect() : FragmentCounter::Totals{}; }

void FrameRenderer::Draw(const Frame& frame) {
    meshes_.ResetCounters();
    batch_.ResetCounters();
    if (counter_) counter_->BeginFrame(static_cast<long long>(frame.width) * frame.height);
    glViewport(0, 0, frame.width, frame.height);
    const Color background = frame.camera ? frame.camera->backgroundColor : kNoCameraBackground;
    glClearColor(background.r, background.g, background.b, 1.0f);
    // glClear obeys the depth mask, so writing must be on or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    StraightAlphaBlending();
    // One unit is one pixel, with the origin at the lower left and y up.
    pixelProjection_ = Matrix4x4::Ortho(0.0f, static_cast<float>(frame.width), 0.0f, static_cast<float>(frame.height), -10000.0f, 10000.0f);
    const DrawList& list = *frame.list;

    if (frame.camera) {
        // Moving the world by -eyeOffset looks the same as moving the camera by +eyeOffset. The
        // eye handed to CutHiddenFloor has the offset added for the same reason: cuts worked out
        // from another position could leave out floor that is in view.
        cameraViewProjection_ = frame.camera->projectionMatrix() * frame.camera->worldToCameraMatrix() *
                                Matrix4x4::Translate(-frame.eyeOffset);
        // The floor tiles come last among the solid shapes.
        const std::span<const MeshItem> opaque(list.opaque);
        // The first plane splits the list, and everything from there on is treated as a floor
        // tile, so a shape sorted after a plane would land among the tiles. With no plane, the
        // tile span is empty.
        const auto floors = std::find_if(opaque.begin(), opaque.end(), [](const MeshItem& m) { return m.primitive == PrimitiveType::Plane; });
        Pass(DrawPass::Shapes);
        meshes_.Draw(opaque.subspan(0, floors - opaque.begin()), cameraViewProjection_, textures_, true);
        Pass(DrawPass::Floors);
        const Transform& eye = *frame.camera->transform();
        const std::span<const MeshItem> tiles = opaque.subspan(floors - opaque.begin());
        // The shapes before the split serve as the boxes that may hide floor. floor_ must be
        // filled before the tiles are drawn, as the next call reads its pieces in the same tile
        // order.
        CutHiddenFloor(tiles, opaque.subspan(0, floors - opaque.begin()), {eye.position() + frame.eyeOffset, eye.forward(), frame.camera->orthographic}, floor_);
        meshes_.Draw(tiles, cameraViewProjection_, textures_, true, &floor_);
        Pass(DrawPass::SeeThrough);
        DrawShadows(list.shadows);
        meshes_.Draw(list.transparent, cameraViewProjection_, textures_, false);

        // World-space interface: hidden behind what stands in front of it, never hiding anything.
        Pass(DrawPass::WorldInterface);
        batch_.Begin(cameraViewProjection_);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        for (const CanvasDraw& canvas : list.worldCanvases) DrawCanvas(canvas);
        DrawParticles(list.particles, *frame.camera);
        // The quads must go out while the depth test is still on, as it is switched off next.
        batch_.Flush();
    }

    // From here on the order of drawing alone decides what covers what, so the overlay lines,
    // drawn last, end up on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    Pass(DrawPass::ScreenInterface);
    for (const CanvasDraw& canvas : list.screenCanvases) {
        // Without a camera this frame, cameraViewProjection_ was not refreshed, so such a canvas
        // falls back to pixels.
        const bool onCamera = canvas.mode == RenderMode::ScreenSpaceCamera && frame.camera;
        batch_.Begin(onCamera ? cameraViewProjection_ : pixelProjection_);
        DrawCanvas(canvas);
    }
    batch_.Begin(pixelProjection_);
    if (frame.notch) DrawNotch(*frame.notch, frame.width, frame.height);
    if (frame.joystick.held) DrawJoystick(frame.joystick);
    if (frame.overlay) DrawOverlay(*frame.overlay, frame.width, frame.height);
    batch_.Flush();
    glDepthMask(GL_TRUE);
    if (counter_) counter_->EndFrame();
}

void FrameRenderer::DrawShadows(const std::vector<ShadowItem>& shadows) {
    if (shadows.empty()) return;
    batch_.Begin(cameraViewProjection_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Shadows are tested against the depths of the solid shapes but write none, so overlapping
    // shadows and the see-through meshes drawn next are not cut off by them.
    glDepthMask(GL_FALSE);
    batch_.SetTexture(textures_.Get("Builtin/SoftDisc"), QuadBatch::Shading::Picture);
    for (const ShadowItem& s : shadows) {
        const Vector3 p = s.position;
        // A non-zero halfX means a patch with its own half axes; otherwise the shadow is a square
        // around the position. A radius of 0.5 at (2, 0, 3) covers x 1.5 to 2.5 and z 2.5 to 3.5.
        const bool patch = s.halfX.sqrMagnitude() > 0.0f;
        const Vector3 x = patch ? s.halfX : Vector3(s.radius, 0, 0), z = patch ? s.halfZ : Vector3(0, 0, s.radius);
        const Vector3 corners[4] = {p - x - z, p + x - z, p + x + z, p - x + z};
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
    // When the lookup gives 0, the white texture stands in and the element shows in its vertex
    // colours.
    batch_.SetTexture(picture ? picture : textures_.white(), QuadBatch::Shading::Picture);
    DrawMesh(e, e.vertices, e.indices, e.groupAlpha);
}

void FrameRenderer::DrawMesh(const UiElement& e, const std::vector<UIVertex>& vertices, const std::vector<int>& indices,
                             float alpha) {
    const int count = static_cast<int>(vertices.size());
    // Indices left over after the last full triple are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A broken index list from an effect loses its triangle, never reads past the vertices.
        if (std::any_of(&indices[i], &indices[i] + 3, [count](int k) { return k < 0 || k >= count; })) continue;
        for (size_t k = i; k < i + 3; ++k) {
            const UIVertex& v = vertices[static_cast<size_t>(indices[k])];
            Color32 c = v.color;
            // The lower limit keeps a negative alpha from wrapping round in the byte. An alpha of
            // 0.5 turns 255 into 127.5, rounded to 128.
            if (alpha < 1.0f) c.a = static_cast<std::uint8_t>(std::lround(c.a * std::max(alpha, 0.0f)));
            batch_.AddVertex(Apply(e.toCanvasSpace, Vector2(v.position.x, v.position.y)), v.uv0, c);
        }
    }
}

void FrameRenderer::DrawText(const UiElement& e) {
    const FontFace* font = glyphs_.Font(e.font);
    if (!font || e.text.empty()) return;
    const TextLayoutResult layout = LayOutText(*font, e.text, e.fontSize, e.rect, e.alignment);
    batch_.SetTexture(glyphs_.texture(), QuadBatch::Shading::DistanceField);
    // The glyphs go through the label's effects and are drawn; also before the glyph texture starts
    // over, while the quads placed so far still point at their glyphs.
    auto drawPlaced = [&] {
        // Effects see the glyphs in the label's own space, before toCanvasSpace is applied in
        // DrawMesh. If the glyph texture starts over in the middle of a label, they run once for
        // each part.
        if (e.graphic) e.graphic->ApplyMeshEffects(glyphMesh_);
        DrawMesh(e, glyphMesh_.vertices(), glyphMesh_.indices(), 1.0f);
        glyphMesh_.Clear();
    };
    glyphMesh_.Clear();
    const Color32 tint(Color(e.color.r * e.fontTint.r, e.color.g * e.fontTint.g, e.color.b * e.fontTint.b, e.color.a * e.fontTint.a));
    for (const PlacedGlyph& placed : layout.glyphs) {
        // The callback needs both steps in this order: drawPlaced moves the waiting glyphs into
        // the batch, and Flush draws them before their places in the texture are reused.
        const GlyphAtlas::Glyph& g = glyphs_.Get(*font, placed.codepoint, [&] {
            drawPlaced();
            batch_.Flush();
        });
        // Skipping a glyph without a picture, such as a space, moves nothing, since the layout has
        // already fixed each pen position.
        if (!g.visible) continue;
        const float s = e.fontSize;
        // Glyph boxes are in ems, so the font size scales them: pen x 10, left 0.1, right 0.6 and
        // size 30 give x from 13 to 28.
        const Vector2 lo = placed.pen + Vector2(g.left, g.bottom) * s, hi = placed.pen + Vector2(g.right, g.top) * s;
        // Each glyph's corners from the upper left round to the lower left, as interface effects
        // that treat a glyph's four vertices as a unit square expect.
        const int first = glyphMesh_.currentVertCount();
        glyphMesh_.AddVert(Vector3(lo.x, hi.y, 0), tint, Vector2(g.uvMin.x, g.uvMax.y));
        glyphMesh_.AddVert(Vector3(hi.x, hi.y, 0), tint, g.uvMax);
        glyphMesh_.AddVert(Vector3(hi.x, lo.y, 0), tint, Vector2(g.uvMax.x, g.uvMin.y));
        glyphMesh_.AddVert(Vector3(lo.x, lo.y, 0), tint, g.uvMin);
        glyphMesh_.AddTriangle(first, first + 1, first + 2);
        glyphMesh_.AddTriangle(first + 2, first + 3, first);
    }
    drawPlaced();
}

void FrameRenderer::DrawParticles(const std::vector<ParticleItem>& particles, const Camera& camera) {
    if (particles.empty()) return;
    // Building the quads from the camera's own axes turns each particle to face it. The size is
    // the full edge, so half of it goes to either side.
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
    // The knob comes last to lie over the base and its ring. With a radius of 100 pixels it is 45
    // in radius.
    disc("Builtin/Circle", j.base, j.radius, Color(0.0f, 0.0f, 0.0f, 0.18f));
    disc("Builtin/Ring", j.base, j.radius, Color(1.0f, 1.0f, 1.0f, 0.55f));
    disc("Builtin/Circle", j.knob, j.radius * 0.45f, Color(1.0f, 1.0f, 1.0f, 0.75f));
}

void FrameRenderer::DrawNotch(const SimulatedNotch& cut, int width, int height) {
    const Color black(0.0f, 0.0f, 0.0f, 1.0f);
    auto quad = [&](float x0, float y0, float x1, float y1, Vector2 uvMin, Vector2 uvMax) {
        const Vector3 corners[4] = {Vector3(x0, y0, 0), Vector3(x1, y0, 0), Vector3(x1, y1, 0), Vector3(x0, y1, 0)};
        batch_.Quad(corners, uvMin, uvMax, black);
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height), r = cut.cornerRadius;
    if (r > 0.0f) {
        batch_.SetTexture(textures_.Get("Builtin/CornerCut"), QuadBatch::Shading::Picture);
        // One corner picture serves all four corners: swapping the limits of u, v or both mirrors
        // it for the other three.
        quad(0, 0, r, r, Vector2(0, 0), Vector2(1, 1));
        quad(w - r, 0, w, r, Vector2(1, 0), Vector2(0, 1));
        quad(w - r, h - r, w, h, Vector2(1, 1), Vector2(0, 0));
        quad(0, h - r, r, h, Vector2(0, 1), Vector2(1, 0));
    }
    const Rect n = cut.notch;
    // Written as a negated test so that a NaN size also ends here. The screen corners above are
    // drawn even when there is no notch.
    if (!(n.width > 0.0f) || !(n.height > 0.0f)) return;
    // Solid where it meets the edge, its two corners inside the screen rounded by quarter discs.
    const bool onTop = n.yMax() >= h;
    // Half the shorter side is the largest radius at which two rounded corners still fit. A notch
    // of 200 x 30 gets 15: a solid upper half, a 170 wide strip below it, and a 15 x 15 quarter
    // disc at each end of the strip.
    const float round = std::min(n.width, n.height) * 0.5f;
    batch_.SetTexture(textures_.white(), QuadBatch::Shading::Picture);
    if (onTop) {
        quad(n.xMin(), n.yMin() + round, n.xMax(), n.yMax(), Vector2(0, 0), Vector2(1, 1));
        quad(n.xMin() + round, n.yMin(), n.xMax() - round, n.yMin() + round, Vector2(0, 0), Vector2(1, 1));
    } else {
        // A notch that does not reach the top is taken to sit against the left edge, so its right
        // side gets the strip and the quarter discs.
        quad(n.xMin(), n.yMin(), n.xMax() - round, n.yMax(), Vector2(0, 0), Vector2(1, 1));
        quad(n.xMax() - round, n.yMin() + round, n.xMax(), n.yMax() - round, Vector2(0, 0), Vector2(1, 1));
    }
    batch_.SetTexture(textures_.Get("Builtin/Circle"), QuadBatch::Shading::Picture);
    if (onTop) {
        quad(n.xMin(), n.yMin(), n.xMin() + round, n.yMin() + round, Vector2(0, 0), Vector2(0.5f, 0.5f));
        quad(n.xMax() - round, n.yMin(), n.xMax(), n.yMin() + round, Vector2(0.5f, 0), Vector2(1, 0.5f));
    } else {
        quad(n.xMax() - round, n.yMin(), n.xMax(), n.yMin() + round, Vector2(0.5f, 0), Vector2(1, 0.5f));
        quad(n.xMax() - round, n.yMax() - round, n.xMax(), n.yMax(), Vector2(0.5f, 0.5f), Vector2(1, 1));
    }
}

void FrameRenderer::DrawOverlay(const std::vector<OverlayLine>& lines, int width, int height) {
    (void)width;
    // The size follows the screen height but stays readable on small ones: 1080 gives 24, while
    // 600 gives 13 and is raised to 14.
    const float defaultSize = std::max(14.0f, std::round(static_cast<float>(height) / 45.0f));
    for (const OverlayLine& line : lines) {
        UiElement e;
        e.kind = UiElement::Kind::Text;
        e.text = line.text;
        e.fontSize = line.fontSize > 0 ? static_cast<float>(line.fontSize) : defaultSize;
        // Overlay areas count from the upper left with y down; the screen from the lower left.
        const float top = static_cast<float>(height) - line.area.y;
        // On a screen 720 high, an area at y 10 with height 20 has its top at 710 and its
        // rectangle starts at y 690.
        e.rect = Rect(line.area.x, top - line.area.height, line.area.width, line.area.height);
        // A soft dark copy underneath keeps the line readable on any background.
        e.color = Color(0.0f, 0.0f, 0.0f, 0.6f * line.color.a);
        // Shifting by the matrix and not by the rectangle leaves the layout alone, so both copies
        // break and align alike, the dark one 1.5 pixels to the right and down.
        e.toCanvasSpace = Matrix4x4::Translate(Vector3(1.5f, -1.5f, 0.0f));
        DrawText(e);
        e.color = line.color;
        e.toCanvasSpace = Matrix4x4::identity;
        DrawText(e);
    }
}

}  // namespace engine
