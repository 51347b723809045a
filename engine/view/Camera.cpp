/*
 * Converts points between world, viewport and screen space, and keeps the list of enabled cameras
 * that main and allCameras search. The public lens fields may hold any value: Awake only reports
 * bad ones, and SoundLens derives usable values each time a projection or an unprojection needs
 * them. World points go through the view and projection matrices to the viewport and are then
 * scaled to pixels; the way back is computed directly from the lens and the Transform, without
 * inverting a matrix.
 */
#include "engine/view/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Screen.h"

namespace engine {

namespace {
constexpr float kMinFieldOfView = 0.00001f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinNearClip = 0.01f;
constexpr float kMinOrthographicSize = 0.00001f;
// Points in the camera's own plane would divide by zero; they project very far out instead.
constexpr float kMinDivisor = 1e-7f;

// Built on first use. Cameras stand in the order they were enabled, which decides which of several
// main cameras is found.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}
}  // namespace

void Camera::Fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("depth", depth);
    v("backgroundColor", backgroundColor);
}

// Logs and changes nothing. The conditions are negated so that NaN, which fails every comparison,
// is reported too.
void Camera::Awake() {
    const std::string where = "Camera on '" + gameObject()->name + "': ";
    if (!(fieldOfView > 0.0f && fieldOfView <= kMaxFieldOfView))
        Debug::LogError(where + "fieldOfView " + std::to_string(fieldOfView) + " is outside (0, 179] degrees");
    if (!orthographic && !(nearClipPlane >= kMinNearClip))
        Debug::LogError(where + "nearClipPlane " + std::to_string(nearClipPlane) + " must be at least 0.01");
    if (!(farClipPlane > nearClipPlane))
        Debug::LogError(where + "farClipPlane " + std::to_string(farClipPlane) + " must lie beyond nearClipPlane");
    if (orthographic && !(orthographicSize > 0.0f))
        Debug::LogError(where + "orthographicSize " + std::to_string(orthographicSize) + " must be positive");
}

void Camera::OnEnable() { Enabled().push_back(Ref<Camera>(this)); }

void Camera::OnDisable() {
    // Also drops references whose camera no longer exists.
    std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return c.get() == this || !c; });
}

Camera* Camera::main() {
    for (const Ref<Camera>& c : Enabled())
        if (Camera* camera = c.get(); camera && camera->isActiveAndEnabled() && camera->CompareTag("MainCamera"))
            return camera;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> found;
    for (const Ref<Camera>& c : Enabled())
        if (Camera* camera = c.get(); camera && camera->isActiveAndEnabled()) found.push_back(camera);
    return found;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Camera::Lens Camera::SoundLens() const {
    Lens lens{};
    // NaN falls back to 60 degrees; other values are clamped, so 200 becomes 179.
    lens.fieldOfView = std::isnan(fieldOfView) ? 60.0f : Mathf::Clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
    lens.nearClip = std::isnan(nearClipPlane) ? kMinNearClip : nearClipPlane;
    // Only perspective needs a near plane ahead of the camera; an orthographic one may be zero or
    // negative.
    if (!orthographic) lens.nearClip = std::max(lens.nearClip, kMinNearClip);
    // The far plane must lie beyond the near one or the projection's depth range is empty: near 10
    // with far 5 gives 10.01. A NaN far plane takes the same path.
    lens.farClip = farClipPlane > lens.nearClip ? farClipPlane : lens.nearClip + kMinNearClip;
    lens.orthographicSize = orthographicSize > kMinOrthographicSize ? orthographicSize : kMinOrthographicSize;
    return lens;
}

// The z flip joins two conventions: the Transform looks along +Z, view space along -Z.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    // The camera's scale does not stretch the view.
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one) *
           Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f));
}

// The inverse of cameraToWorldMatrix: the flip is its own inverse and the factors swap order. A
// change to one must be made in the other.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) *
           Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const Lens lens = SoundLens();
    if (orthographic) {
        const float halfHeight = lens.orthographicSize, halfWidth = halfHeight * aspect();
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, lens.nearClip, lens.farClip);
    }
    return Matrix4x4::Perspective(lens.fieldOfView, aspect(), lens.nearClip, lens.farClip);
}

// The resulting z is the distance ahead of the camera in world units, not a projected depth. A
// point 10 units straight ahead gives (0.5, 0.5, 10).
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 eye = worldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = projectionMatrix() * Vector4(eye.x, eye.y, eye.z, 1.0f);
    float w = clip.w;
    // A point behind the camera has w < 0: its x and y come out mirrored, as the projection gives them.
    if (std::fabs(w) < kMinDivisor) w = std::signbit(w) ? -kMinDivisor : kMinDivisor;
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return Vector3(viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return Vector3(screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z);
}

// Undoes WorldToViewportPoint, with viewport.z as the distance ahead. In perspective a distance of
// 0 gives the camera's own position for every x and y.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Lens lens = SoundLens();
    const float ndcX = viewport.x * 2.0f - 1.0f, ndcY = viewport.y * 2.0f - 1.0f, depthAhead = viewport.z;
    float halfHeight = lens.orthographicSize;
    // The visible height grows with distance: at 60 degrees and 10 units ahead, half of it is 10 *
    // tan(30), about 5.77. Orthographic views keep the same half height at every distance.
    if (!orthographic) halfHeight = depthAhead * std::tan(lens.fieldOfView * Mathf::Deg2Rad * 0.5f);
    const Vector3 local(ndcX * halfHeight * aspect(), ndcY * halfHeight, depthAhead);
    // Applies rotation and position only, leaving out scale as the view matrix does. The local
    // point already uses +Z as forward, so it needs no flip.
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace engine
