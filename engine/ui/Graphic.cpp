#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/look/Renderer.h"  // with the Material, whose header needs it
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Fields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
    const Sprite* picture = sprite.get();
    RectTransform* rect = rectTransform();
    if (!picture || !rect) return;
    // The rectangle keeps its anchors; its size comes out as the picture's.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, picture->size.x);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, picture->size.y);
}

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("fillAmount", fillAmount_);
    SetFillAmount(fillAmount_);  // a file's value is limited like any other
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("font", font);
    v("fontMaterial", fontMaterial);
}

void Text::Methods(MethodTable& m) { m.Add("SetText", &Text::SetText); }

}  // namespace engine
