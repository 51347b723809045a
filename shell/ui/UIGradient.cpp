/*
 * Multiplies the vertex colours of a graphic by a blend of two colours. The setters store their
 * values and ask for a new mesh. ModifyMesh then fits the angle to the rectangle's proportions,
 * and for each vertex GradientAt turns the position about the middle of the unit square and takes
 * the resulting height as the blend factor.
 */
#include "shell/ui/UIGradient.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace shell {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// A fitted direction shorter than this counts as none.
constexpr float kShortestDirection = 0.00001f;

}  // namespace

// A unit `direction` gives a pure turn; the zero vector sends every point to `centre`. With (0, 1)
// about (0.5, 0.5), m02 is 1 and m12 is 0, so (x, y) goes to (1 - y, x).
UIGradient::Matrix2x3 UIGradient::Matrix2x3::Turn(Vector2 direction, Vector2 centre) {
    Matrix2x3 m;
    m.m00 = direction.x;
    m.m01 = direction.y;
    m.m10 = direction.y;
    m.m11 = direction.x;
    // The centre stays where it is.
    m.m02 = centre.x - (m.m00 * centre.x - m.m01 * centre.y);
    m.m12 = centre.y - (m.m10 * centre.x + m.m11 * centre.y);
    return m;
}

void UIGradient::SetColor1(const Color& value) {
    color1 = value;
    Remesh();
}

void UIGradient::SetColor2(const Color& value) {
    color2 = value;
    Remesh();
}

void UIGradient::SetAngle(float value) {
    angle = std::fmod(value, 360.0f);
    Remesh();
}

void UIGradient::SetPivot(float value) {
    pivot = engine::Mathf::Clamp(value, -1.0f, 1.0f);
    Remesh();
}

void UIGradient::Set(const Color& first, const Color& second) {
    color1 = first;
    color2 = second;
    Remesh();
}

void UIGradient::Set(const Color& first, const Color& second, float newAngle) {
    // Assigned before the call, so that the single Remesh there covers the angle too.
    angle = newAngle;
    Set(first, second);
}

float UIGradient::GradientAt(Vector2 position, const Rect& rect, Vector2 direction) const {
    const Vector2 inRect((position.x - rect.x) / rect.width, (position.y - rect.y) / rect.height);
    const Vector2 turned = Matrix2x3::Turn(direction, RectNormal.center()) * inRect;
    return engine::Mathf::Clamp01(turned.y + pivot);
}

void UIGradient::ModifyMesh(engine::VertexHelper& mesh) {
    if (!IsActive()) return;
    engine::Graphic* target = graphic();
    if (!target) return;
    const float radians = angle * kDegreesToRadians;
    Vector2 direction(std::cos(radians), std::sin(radians));
    const bool label = dynamic_cast<engine::Text*>(target) != nullptr;
    Rect rect = RectNormal;
    if (!label) {
        const engine::RectTransform* rectangle = target->rectTransform();
        if (!rectangle) return;
        rect = rectangle->rect();
        // Nothing to spread the gradient over (and no dividing by a zero size).
        if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return;
        // At 45 degrees on a 200 by 100 rectangle, (0.707, 0.707) becomes (0.354, 0.707), then
        // (0.447, 0.894) at unit length.
        const Vector2 fitted(direction.x * rect.height / rect.width, direction.y);
        const float length = fitted.magnitude();
        // With no direction, each vertex gets t = 0.5 + pivot, clamped.
        direction = length > kShortestDirection ? fitted / length : Vector2::zero;
    }
    engine::UIVertex vertex;
    for (int i = 0; i < mesh.currentVertCount(); ++i) {
        mesh.PopulateUIVertex(vertex, i);
        // Relies on four vertices per glyph in the order of VerticePositions: vertex 6 gives 6 % 4
        // = 2, the lower right.
        const Vector2 at = label ? VerticePositions[static_cast<size_t>(i % 4)] : Vector2(vertex.position.x, vertex.position.y);
        const float t = GradientAt(at, rect, direction);
        const Color tint = color2 + (color1 - color2) * t;
        const Color own = vertex.color;
        // The tint multiplies the vertex's own colour, so two white ends change nothing, and a
        // second pass over the same mesh would tint it twice.
        vertex.color = engine::Color32(Color(own.r * tint.r, own.g * tint.g, own.b * tint.b, own.a * tint.a));
        mesh.SetUIVertex(vertex, i);
    }
}

void UIGradient::Fields(engine::FieldVisitor& v) {
    v("color1", color1);
    v("color2", color2);
    v("angle", angle);
    v("pivot", pivot);
}

}  // namespace shell
