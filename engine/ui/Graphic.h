#pragma once
// Visible interface elements: the Graphic base (colour, whether it catches pointer hits, its mesh),
// pictures (Image) and labels (Text). The windowed host draws their meshes.
//
// A graphic's mesh is built in its rectangle's space by OnPopulateMesh, then handed to the mesh
// effects on its object (MeshEffect.h). It is rebuilt when SetVerticesDirty was called, or when the
// rectangle, the graphic's fields or its effects' fields (the same lists that load and clone them)
// have changed since the last build, so a colour set directly is drawn as well.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class BaseMeshEffect;
class FieldHash;
class Canvas;
class Material;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas at or above this element, or null when it is on none.
    Canvas* canvas() const;

    void Fields(FieldVisitor& v) override;

    // Asks for a new mesh at the next UpdateMesh.
    void SetVerticesDirty() { verticesDirty_ = true; }
    // The mesh for the current rectangle, with the effects applied; rebuilt only when something
    // changed (see above). Null without a RectTransform.
    const VertexHelper* UpdateMesh();
    // Lets the enabled mesh effects on this object change `mesh`, in component order (a label type may
    // first shape its glyphs' mesh itself).
    virtual void ApplyMeshEffects(VertexHelper& mesh);
    // How many times the mesh was built, for tests and tools.
    int meshBuilds() const { return meshBuilds_; }
    // The picture the mesh's texture coordinates point into (a resource path); empty for plain colour.
    // Images and labels tell the renderer their pictures themselves.
    virtual std::string mainTexture() const { return {}; }

protected:
    // Fills `mesh` (cleared) for `rect`; the base gives one quad of `color` over the rectangle.
    virtual void OnPopulateMesh(VertexHelper& mesh, const Rect& rect);
    // Adds what the mesh is made from beyond the rectangle; the base adds the field list.
    virtual void HashMeshInputs(FieldHash& hash);

private:
    std::uint64_t MeshSignature(const Rect& rect);
    // The mesh effects on this object, looked up again only when its component list changed. Every use
    // goes through here, so the pointers kept are checked against the live list before each use.
    const std::vector<BaseMeshEffect*>& Effects();

    VertexHelper mesh_;
    std::vector<std::pair<const Component*, const char*>> seenComponents_;  // with their type names
    std::vector<BaseMeshEffect*> effects_;
    bool verticesDirty_ = true;
    std::uint64_t meshSignature_ = 0;
    int meshBuilds_ = 0;
};

class Image final : public Graphic {
    ENGINE_TYPE(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Ref<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // How much of a Filled image shows, always within [0, 1]: a value outside is limited to it,
    // and a value that is not a number counts as 0.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // Sizes the element's rectangle to the sprite's own size (nothing without a sprite).
    void SetNativeSize();

    void Fields(FieldVisitor& v) override;

    // The part of `rect` the picture covers: all of it, or with `preserveAspect` the largest centred
    // part of the sprite's proportions.
    Rect DrawnRect(const Rect& rect) const;

protected:
    // One quad with the whole texture, or the filled part of a Filled image.
    void OnPopulateMesh(VertexHelper& mesh, const Rect& rect) override;
    // The sprite's own size shapes a kept aspect too.
    void HashMeshInputs(FieldHash& hash) override;

private:
    float fillAmount_ = 1.0f;
};

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};

// A label's glyph quads are laid out where its font lives (the renderer), which then runs
// ApplyMeshEffects on them; each glyph is one quad of four vertices in the builder, from its upper
// left corner clockwise (upper right, lower right, lower left).
class Text final : public Graphic {
    ENGINE_TYPE(Text)
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;  // resource path of a font; empty for the default one
    // The look the glyphs are drawn with (a shared Material asset); null for the font's own.
    Ref<Material> fontMaterial;

    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace engine
