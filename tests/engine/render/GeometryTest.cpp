// Built shapes and the filled parts of images.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/FillGeometry.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

// Checks the numbers behind drawn shapes without drawing: meshes from BuildPrimitive, scales from
// FitPrimitive and triangle lists from BuildFill. The mesh test derives bounds, normal lengths and
// winding from the vertices, which the two converters here turn into Vector3. The fill tests judge
// a triangle list by its total area and by points it must or must not cover, so they do not depend
// on how the shape is cut up. The tests share no state and can run in any order.
Vector3 P(const MeshVertex& v) { return Vector3(v.position[0], v.position[1], v.position[2]); }
Vector3 N(const MeshVertex& v) { return Vector3(v.normal[0], v.normal[1], v.normal[2]); }

TEST(Primitives, FillTheirUnitSizeFaceOutwardAndWindTheSameWay) {
    const struct {
        PrimitiveType type;
        float ratio;
        Vector3 lo, hi;
    } cases[] = {
        {PrimitiveType::Box, 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Cylinder, 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Sphere, 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Capsule, 2, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveType::Capsule, 1, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveType::Plane, 2, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
        {PrimitiveType::Quad, 2, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Only the capsule is expected to react to the ratio: 2 makes it reach y = -1 to 1, while
        // 1 leaves -0.5 to 0.5, the bounds of a sphere. The other shapes keep their unit size
        // although they are given 2.
        const MeshData mesh = BuildPrimitive(c.type, c.ratio);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Starts inside out, so the first vertex replaces both corners.
        Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
        for (const MeshVertex& v : mesh.vertices) {
            lo = Vector3::Min(lo, P(v));
            hi = Vector3::Max(hi, P(v));
            EXPECT_NEAR(N(v).magnitude(), 1.0f, 1e-4f);
            if (IsClosedPrimitive(c.type)) {
                // Works because the closed shapes are convex and centred on the origin, where an
                // outward normal never points against the position. On the flat shapes the two are
                // at right angles and the test would say nothing.
                EXPECT_GE(Vector3::Dot(N(v), P(v)), -1e-5f) << "normal points inward";
            }
        }
        EXPECT_NEAR(Vector3::Distance(lo, c.lo), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(hi, c.hi), 0.0f, 1e-4f);
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                             &d = mesh.vertices[mesh.indices[i + 2]];
            // The cross product of two edges points to the side the winding faces. A positive dot
            // product with the summed vertex normals means that winding and normals agree.
            const Vector3 face = Vector3::Cross(P(b) - P(a), P(d) - P(a));
            // The squared length is four times the squared area; when it is this small, the
            // direction is only rounding noise.
            if (face.sqrMagnitude() < 1e-12f) continue;  // the sliver at a pole
            EXPECT_GT(Vector3::Dot(face, N(a) + N(b) + N(d)), 0.0f) << "triangle " << i / 3 << " is wound inward";
        }
    }
    // The loop proves only that winding and normals agree with each other. For the flat shapes the
    // direction itself is fixed here.
    EXPECT_EQ(N(BuildPrimitive(PrimitiveType::Plane).vertices[0]).y, 1.0f) << "a floor tile faces up";
    EXPECT_EQ(N(BuildPrimitive(PrimitiveType::Quad).vertices[0]).z, -1.0f) << "a card faces -Z";
}

TEST(Primitives, ACapsuleKeepsRoundEndsAtAnySize) {
    PrimitiveFit tall = FitPrimitive(PrimitiveType::Capsule, Vector3(0.8f, 1.6f, 0.8f));
    // 1.6 high over 0.8 wide gives 2. The y scale is then 1.6 / 2 = 0.8, the same as the width,
    // which keeps the ends round.
    EXPECT_FLOAT_EQ(tall.capsuleRatio, 2.0f);
    EXPECT_NEAR(tall.scale.y * tall.capsuleRatio, 1.6f, 1e-5f) << "built height times scale is the size";
    PrimitiveFit squat = FitPrimitive(PrimitiveType::Capsule, Vector3(1.0f, 0.5f, 1.0f));
    // 0.5 over 1.0 would give 0.5, but a capsule cannot be built lower than its two round ends.
    // The ratio stops at 1 and the y scale flattens the shape instead.
    EXPECT_FLOAT_EQ(squat.capsuleRatio, 1.0f);
    EXPECT_FLOAT_EQ(squat.scale.y, 0.5f);
    EXPECT_EQ(FitPrimitive(PrimitiveType::Box, Vector3(1, 2, 3)).scale, Vector3(1, 2, 3));
    // Flat shapes ignore the size they have no use for, so a tile of height 0 is still a tile.
    EXPECT_EQ(FitPrimitive(PrimitiveType::Plane, Vector3(28, 0, 24)).scale, Vector3(28, 1, 24));
    EXPECT_EQ(FitPrimitive(PrimitiveType::Quad, Vector3(2, 3, 0)).scale, Vector3(2, 3, 1));
}

// Whether a point lies in one of the triangles.
bool Covers(const std::vector<FillVertex>& t, Vector2 p) {
    // Steps through whole triangles; an empty list covers nothing.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        // Positive when p lies left of the line from a to b, negative when right of it, zero when
        // on it.
        auto side = [&](Vector2 a, Vector2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        const float s1 = side(t[i].position, t[i + 1].position), s2 = side(t[i + 1].position, t[i + 2].position),
                    s3 = side(t[i + 2].position, t[i].position);
        // All three signs agreeing in either direction accepts both windings, and the zeros count
        // points on an edge as covered.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
    }
    return false;
}

TEST(Fill, UncoversTheRightPartOfTheImage) {
    using M = Image::FillMethod;
    // A rectangle of area 1, so the expected area in each row equals the fill amount.
    const Rect unit(0, 0, 1, 1);
    const struct {
        M method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vector2 inside, outside;
    } cases[] = {
        {M::Horizontal, 0, true, 0.3f, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
        {M::Horizontal, 1, true, 0.3f, 0.3f, {0.8f, 0.5f}, {0.6f, 0.5f}},
        {M::Vertical, 0, true, 0.25f, 0.25f, {0.5f, 0.1f}, {0.5f, 0.4f}},
        {M::Vertical, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.6f}},
        // From six o'clock, clockwise on the screen: the lower left quarter first.
        {M::Radial360, 0, true, 0.25f, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
        {M::Radial360, 0, false, 0.25f, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
        {M::Radial360, 2, true, 0.25f, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        {M::Radial360, 0, true, 0.125f, 0.125f, {0.4f, 0.1f}, {0.1f, 0.4f}},
        {M::Radial360, 0, true, 0.75f, 0.75f, {0.75f, 0.75f}, {0.75f, 0.25f}},
        // Turning on the middle of the bottom edge, clockwise from the left.
        {M::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        // Turning on the lower left corner, clockwise from the top edge.
        {M::Radial90, 0, true, 0.5f, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}},
        {M::Radial90, 2, true, 0.5f, 0.5f, {0.8f, 0.2f}, {0.2f, 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                          << (c.clockwise ? " cw " : " ccw ") << c.amount);
        // The row with amount 0.125, for example, turns 45 degrees clockwise from the bottom. That
        // leaves the triangle (0.5, 0.5), (0.5, 0), (0, 0) with area 0.125, which holds (0.4, 0.1)
        // but not (0.1, 0.4).
        const auto fill = BuildFill(unit, unit, c.method, c.origin, c.clockwise, c.amount);
        EXPECT_NEAR(TriangleArea(fill), c.area, 1e-4f);
        // The area alone would also be right for a fill from the wrong side or in the wrong
        // direction; the two points tell these apart.
        EXPECT_TRUE(Covers(fill, c.inside));
        EXPECT_FALSE(Covers(fill, c.outside));
    }
}

TEST(Fill, EmptyFullAndTextureCoordinates) {
    const Rect rect(10, 20, 100, 50);
    for (Image::FillMethod method : {Image::FillMethod::Horizontal, Image::FillMethod::Radial90, Image::FillMethod::Radial360}) {
        // Nothing filled means no triangles at all, not triangles without area.
        EXPECT_TRUE(BuildFill(rect, Rect(0, 0, 1, 1), method, 0, true, 0.0f).empty());
        // 100 times 50 is 5000; the tolerance is wider because the numbers are larger.
        EXPECT_NEAR(TriangleArea(BuildFill(rect, Rect(0, 0, 1, 1), method, 0, true, 1.0f)), 5000.0f, 0.05f);
    }
    for (const FillVertex& v : BuildFill(rect, Rect(0, 0, 1, 1), Image::FillMethod::Radial360, 1, true, 0.6f)) {
        // Texture coordinates must follow the position, so a partial fill uncovers the picture
        // instead of squeezing it. The middle of the rectangle, (60, 45), has to give (0.5, 0.5).
        EXPECT_NEAR(v.uv.x, (v.position.x - 10.0f) / 100.0f, 1e-5f);
        EXPECT_NEAR(v.uv.y, (v.position.y - 20.0f) / 50.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
