#pragma once
// Tints an interface graphic's vertices along a straight gradient: `color2` where it starts (t = 0),
// `color1` where it ends (t = 1). At angle 0 it runs from the bottom up, at 90 from left to right;
// `pivot` shifts it. A label gets the whole gradient on every glyph.
#include <array>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/MeshEffect.h"

namespace shell {

class UIGradient final : public engine::BaseMeshEffect {
    ENGINE_TYPE(UIGradient)
public:
    // Where a glyph's four vertices sit in its unit square, upper left round to lower left.
    static inline const std::array<engine::Vector2, 4> VerticePositions = {
        engine::Vector2(0, 1), engine::Vector2(1, 1), engine::Vector2(1, 0), engine::Vector2(0, 0)};
    static constexpr engine::Rect RectNormal{0, 0, 1, 1};

    // An affine map of the plane; its product with (x, y) is (m00 x - m01 y + m02, m10 x + m11 y + m12).
    struct Matrix2x3 {
        float m00 = 1, m01 = 0, m02 = 0;
        float m10 = 0, m11 = 1, m12 = 0;
        // The turn whose cosine and sine are `direction`, about `centre`.
        static Matrix2x3 Turn(engine::Vector2 direction, engine::Vector2 centre);
        engine::Vector2 operator*(engine::Vector2 v) const {
            return engine::Vector2(m00 * v.x - m01 * v.y + m02, m10 * v.x + m11 * v.y + m12);
        }
    };

    engine::Color color1 = engine::Color::white;
    engine::Color color2 = engine::Color::white;
    float angle = 0.0f;  // degrees
    float pivot = 0.0f;

    const engine::Color& Color1() const { return color1; }
    void SetColor1(const engine::Color& value);
    const engine::Color& Color2() const { return color2; }
    void SetColor2(const engine::Color& value);
    float Angle() const { return angle; }
    // Keeps the remainder of a division by 360, with the value's sign (370 -> 10, -30 -> -30).
    void SetAngle(float value);
    float Pivot() const { return pivot; }
    // Limited to [-1, 1].
    void SetPivot(float value);

    void Set(float newAngle) { SetAngle(newAngle); }
    void Set(const engine::Color& first, const engine::Color& second);
    // The angle is stored as given.
    void Set(const engine::Color& first, const engine::Color& second, float newAngle);

    // Where a vertex at `position` of `rect` lies on the gradient, in [0, 1], for a direction already
    // fitted to the rectangle.
    float GradientAt(engine::Vector2 position, const engine::Rect& rect, engine::Vector2 direction) const;

    void ModifyMesh(engine::VertexHelper& mesh) override;
    void Fields(engine::FieldVisitor& v) override;

private:
    void Remesh() { MarkGraphicDirty(); }
};

}  // namespace shell
