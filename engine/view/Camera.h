#pragma once
// A camera: a placement (its object's transform), a lens and the projection between world and
// screen. Screen points are in pixels with the origin at the bottom left; their z is the depth in
// world units along the camera's forward direction (negative behind the camera).
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera final : public Component {
    ENGINE_TYPE(Camera)
public:
    // Scene-set lens. Values out of range are reported when the camera awakes and the projection
    // uses the nearest sound value instead (a field of view of 0 would divide by zero).
    float fieldOfView = 60.0f;       // vertical, in degrees, (0, 179]
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;   // half the view's height in world units
    float depth = 0.0f;              // drawing order among cameras: lower first
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Camera space as the renderer uses it: x right, y up, looking down -z (so z is flipped).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The point `screen.z` world units in front of the camera that shows at (screen.x, screen.y).
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;

private:
    struct Lens {
        float fieldOfView, nearClip, farClip, orthographicSize;
    };
    Lens SoundLens() const;
};

}  // namespace engine
