/*
 * Works out how large one interface unit is and where a screen canvas stands. The scale comes from
 * an enabled scaler on the same object or from the canvas's own field, and PlaceOnScreen uses it
 * both to size the rectangle in units and, for an overlay, to scale the object back up to pixels.
 * Camera canvases take their object scale from the camera's view instead.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Screen.h"

namespace engine {

namespace {
// NaN and zero fail the first test and infinity the second, so the result can be divided by.
float SoundScale(float scale) { return (scale > 0.0f && std::isfinite(scale)) ? scale : 1.0f; }
}  // namespace

void Canvas::Fields(FieldVisitor& v) {
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("scaleFactor", scaleFactor);
    v("sortingOrder", sortingOrder);
    v("planeDistance", planeDistance);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself; a canvas above counts even when
    // its component is disabled.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Runs to the top without stopping early, so the last canvas found, the outermost, wins.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* above = t->gameObject()->GetComponent<Canvas>()) root = above;
    return root;
}

float Canvas::EffectiveScaleFactor() const {
    if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return SoundScale(scaler->ScaleFactorFor(Screen::width(), Screen::height()));
    return SoundScale(scaleFactor);
}

bool Canvas::DrivesPlacement() const { return renderMode != RenderMode::WorldSpace && isRootCanvas(); }

Rect Canvas::PlaceOnScreen() {
    const float scale = EffectiveScaleFactor();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // A 1080 x 1920 screen at scale 2 gives 540 x 960 units.
    const Vector2 size(w / scale, h / scale);
    Camera* camera = worldCamera.get();
    // A camera canvas whose camera is missing is placed like an overlay.
    if (renderMode == RenderMode::ScreenSpaceCamera && camera) {
        // A plane at planeDistance in front of the camera that exactly fills its view.
        const float distance = planeDistance > camera->nearClipPlane ? planeDistance : camera->nearClipPlane + 0.01f;
        const Vector3 center = camera->ViewportToWorldPoint(Vector3(0.5f, 0.5f, distance));
        const Vector3 top = camera->ViewportToWorldPoint(Vector3(0.5f, 1.0f, distance));
        // Centre to top is half the view's height, hence the doubling. A view 9.6 world units high
        // over 960 interface units gives 0.01 per unit.
        const float worldPerUnit = 2.0f * Vector3::Distance(center, top) / size.y;
        transform()->SetPositionAndRotation(center, camera->transform()->rotation());
        transform()->SetLocalScale(Vector3(worldPerUnit, worldPerUnit, worldPerUnit));
    } else {
        // Overlay: interface units times the scale are screen pixels, origin at the bottom left.
        transform()->SetPositionAndRotation(Vector3(w * 0.5f, h * 0.5f, 0.0f), Quaternion::identity);
        transform()->SetLocalScale(Vector3(scale, scale, scale));
    }
    return Rect(-size * 0.5f, size);
}

void CanvasScaler::Fields(FieldVisitor& v) {
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return SoundScale(scaleFactor);
    // Written as negated comparisons so that NaN is caught as well; the logarithms below need
    // positive ratios.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    // Blend in log space, so that half the width and twice the height average to 1.
    const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // With a 1080 x 1920 reference, a 2160 x 1920 screen gives logs 1 and 0: matching the width
    // scales by 2, the height by 1, and halfway by about 1.41.
    return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

}  // namespace engine
