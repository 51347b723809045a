/*
 * Spreads one progress value over the bindings chosen by mode. Awake collects the chosen bindings
 * in list, SetProgress limits and stores the value, and Refresh hands it to each binding in the
 * list. Until Awake has run the list is empty, so a new value is stored but nothing is drawn.
 */
#include "kit/widgets/UIProgress.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace kit {

void UIProgress::ImageFillBinding::Refresh(float p) {
    if (engine::Image* image = target.get()) image->SetFillAmount(p);
}

void UIProgress::AlphaBinding::Refresh(float p) {
    if (engine::Graphic* graphic = target.get()) graphic->color.a = p;
}

void UIProgress::TextBinding::Refresh(float p) {
    engine::Component* component = target.get();
    if (!component) return;
    std::string value;
    try {
        // With min 0 and max 100, p = 0.25 formats 25. A pattern that is rejected leaves the old
        // text in place.
        value = engine::Format(format, min + (max - min) * p);
    } catch (const std::invalid_argument& error) {
        engine::Debug::LogWarning(std::string("UIProgress text binding: ") + error.what());
        return;
    }
    text_.Set(component, value);
}

void UIProgress::AnchoredPositionBinding::Refresh(float p) {
    engine::RectTransform* rect = target.get();
    if (!rect) return;
    engine::Transform* parentTransform = rect->transform()->parent();
    engine::RectTransform* parent = parentTransform ? parentTransform->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!parent) return;
    const engine::Vector2 outer = parent->rect().size();
    const engine::Vector2 inner = rect->rect().size();
    const engine::Vector2 anchor = rect->anchorMin();
    engine::Vector2 position = rect->anchoredPosition();
    const float px = padding.x, py = padding.y;
    // Both axes measure from the anchor: the vertical one the same way as the horizontal one.
    if (isHorz) {
        // For a parent 200 wide, a target 40 wide, padding 0.5 and 0.5 and an anchor at 0, p = 0
        // gives 20 and p = 1 gives 20 + 160 = 180. The last term turns a distance from the
        // parent's edge into one from the anchor.
        position.x = px * inner.x + (outer.x - inner.x * (px + py)) * p - outer.x * anchor.x;
    } else {
        position.y = px * inner.y + (outer.y - inner.y * (px + py)) * p - outer.y * anchor.y;
    }
    rect->SetAnchoredPosition(position);
}

void UIProgress::AnchoredSizeBinding::Refresh(float p) {
    engine::RectTransform* rect = target.get();
    if (!rect) return;
    engine::Vector2 upper = rect->anchorMax();
    (isHorz ? upper.x : upper.y) = p;
    rect->SetAnchorMax(upper);
}

void UIProgress::Awake() {
    // The list points at this component's own members; clearing it first keeps a binding from
    // being entered twice.
    list.clear();
    if (mode & ImageFill) list.push_back(&imageFill);
    if (mode & Alpha) list.push_back(&alpha);
    if (mode & Text) list.push_back(&text);
    if (mode & AnchoredPosition) list.push_back(&anchoredPos);
    if (mode & AnchoredSize) list.push_back(&anchorSize);
}

void UIProgress::SetProgress(float v) {
    // NaN is caught first because clamp would let it through.
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    if (std::fabs(v - progress) < 0.001f) return;
    progress = v;
    Refresh();
}

void UIProgress::Refresh() {
    for (BaseBinding* binding : list) binding->Refresh(progress);
}

void UIProgress::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("mode", mode);
    v("imageFill", imageFill);
    v("alpha", alpha);
    v("text", text);
    v("anchoredPos", anchoredPos);
    v("anchorSize", anchorSize);
    v("progress", progress);
}

}  // namespace kit
