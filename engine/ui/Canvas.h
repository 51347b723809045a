#pragma once
// A canvas: the root of a tree of interface elements. A root canvas in screen space covers the screen:
// it places its own object (centred on the screen in pixels for an overlay; in front of its camera at
// `planeDistance` for a camera canvas) and gives its children a rectangle of the screen's size divided
// by the scale factor. A world-space canvas is an ordinary rectangle placed in the scene.
#include "engine/core/Rect.h"
#include "engine/scene/Component.h"
#include "engine/view/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
    ENGINE_TYPE(Canvas)
public:
    // Scene-set; `enabled` is the component's own flag (a disabled canvas is not drawn).
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;     // the camera of a camera canvas, and the one world-space canvases face
    float scaleFactor = 1.0f;    // interface units to pixels; a CanvasScaler beside it decides instead
    int sortingOrder = 0;        // drawing order among canvases: higher on top
    float planeDistance = 100.0f;

    void Fields(FieldVisitor& v) override;

    // No canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The scale in use: the scaler's when there is an enabled one, else scaleFactor (1 when that is not
    // a positive number).
    float EffectiveScaleFactor() const;
    // A root canvas in screen space places its object and sizes its rectangle itself.
    bool DrivesPlacement() const;
    // For a canvas that drives its placement: puts its object where the screen is and answers its
    // rectangle in its own space (centred on its position).
    Rect PlaceOnScreen();
};

// Scales a canvas with the screen, so that an interface laid out for one resolution fits another.
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler final : public Component {
    ENGINE_TYPE(CanvasScaler)
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                      // for ConstantPixelSize
    Vector2 referenceResolution{1080.0f, 1920.0f};  // for ScaleWithScreenSize
    float matchWidthOrHeight = 0.0f;               // 0: follow the width, 1: the height, between: a blend

    void Fields(FieldVisitor& v) override;
    // The canvas scale for a screen of this size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
};

}  // namespace engine
