#pragma once
// Visible interface elements: the Graphic base (colour, whether it catches pointer hits), pictures
// (Image) and labels (Text). Only their data lives here; the windowed host draws them.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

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

private:
    float fillAmount_ = 1.0f;
};

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};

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
