#pragma once
// What one frame draws, gathered from the scene: plain data, so the gathering can be tested without a
// window and the drawing needs no scene knowledge.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/look/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

struct MeshItem {
    PrimitiveType primitive = PrimitiveType::Box;
    float capsuleRatio = 2.0f;
    Matrix4x4 model = Matrix4x4::identity;  // the built primitive to world
    Color color = Color::white;
    std::string texture;  // resource path of the material's texture, or empty
    const GameObject* object = nullptr;  // for tests and tools; valid during the frame only
    int character = -1;  // the character (object with an Animator) whose pose moves it, or -1
    int shape = -1;      // a built shape (FigureShapes.h) drawn instead of the primitive, in its unit box; or -1
    bool dropped = false;  // replaced by a picture of its own (a person's parts), not drawn
    bool floor = false;    // a room's floor, laid in tiles when drawn (plain-coloured planes only)
};

// A soft dark disc on the ground under a character, or a soft patch under furniture.
struct ShadowItem {
    Vector3 position;
    float radius = 0.3f;
    Vector3 halfX, halfZ;  // the patch's half axes on the floor; zero: a disc of `radius`
};

struct UiElement {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    Matrix4x4 toCanvasSpace = Matrix4x4::identity;  // element space to world (screen pixels for an overlay)
    Rect rect;                                     // in element space
    Color color = Color::white;                    // with the canvas groups' opacity applied
    float groupAlpha = 1.0f;                       // the canvas groups' opacity alone
    // The graphic's mesh in element space, its effects applied (images; a label's glyph quads are
    // laid out when it is drawn). Vertex colours are the graphic's, without the groups' opacity.
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
    Graphic* graphic = nullptr;  // whose mesh effects a label's glyphs go through; valid during the frame only
    // Image.
    std::string texture;  // the sprite's texture, or empty for a plain colour
    Vector2 spriteSize;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    // Text.
    std::string text;
    float fontSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;
    Color fontTint = Color::white;  // the label's font material colour, over the label's own
    const GameObject* object = nullptr;
};

struct CanvasDraw {
    RenderMode mode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    float distance = 0.0f;  // from the camera, for world-space canvases (drawn far to near)
    std::vector<UiElement> elements;  // in drawing order
    const GameObject* object = nullptr;
};

struct ParticleItem {
    Vector3 position;  // world
    float size = 1.0f;
    Color color = Color::white;
    std::string texture;
};

struct DrawList {
    std::vector<MeshItem> opaque;       // near to far, floor tiles last
    std::vector<MeshItem> transparent;  // drawn after, far to near
    std::vector<ShadowItem> shadows;
    std::vector<CanvasDraw> worldCanvases;   // far to near
    std::vector<CanvasDraw> screenCanvases;  // overlay and camera canvases, lowest sorting order first
    std::vector<ParticleItem> particles;
    void Clear();
};

}  // namespace engine
