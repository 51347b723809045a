// The flip's mirrors, quarter turn and index order; the gradient's colours, angle and pivot.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/SpriteFlip.h"
#include "shell/ui/UIGradient.h"

namespace shell {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;

// The object has no parent, so the size delta is the whole size, and the pivot decides where the
// rectangle lies round the local origin. A 100 x 50 element spans (0, 0) to (100, 50) with pivot
// (0, 0), and (-50, -25) to (50, 25) with pivot (0.5, 0.5).
engine::GameObject* Element(Vector2 pivot, Vector2 size) {
    engine::GameObject* object = engine::GameObject::Create("Element");
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    return object;
}

Vector2 At(const engine::VertexHelper& mesh, int i) {
    return Vector2(mesh.vertices()[i].position.x, mesh.vertices()[i].position.y);
}

// Twice the signed area of each triangle: positive counter-clockwise.
std::vector<float> Windings(const engine::VertexHelper& mesh) {
    std::vector<float> out;
    const auto& idx = mesh.indices();
    // Adding 2 to the index rather than subtracting it from the unsigned size keeps an empty list
    // from wrapping round to a huge bound.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = At(mesh, idx[i]), b = At(mesh, idx[i + 1]), c = At(mesh, idx[i + 2]);
        // For (0, 0), (100, 0), (100, 50) this is 100 * 50 - 0 * 100 = 5000; with the last two
        // corners swapped it is -5000.
        out.push_back((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return out;
}

// Resetting on both sides keeps objects left by one case, or by an earlier suite, out of the next.
class MeshEffectTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetRuntime(); }
    void TearDown() override { engine::ResetRuntime(); }
};

// ---- SpriteFlip ----

struct FlipCase {
    // Also becomes the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    // Mirror left to right, mirror top to bottom, and the quarter turn.
    bool horizontal, vertical, lay;
    Vector2 pivot;
    Vector2 corners[4];  // where the image's corners (lower left, lower right, upper right, upper left) end up
    // True where exactly one mirror is set. One mirror turns the triangles round and reversing the
    // whole index list turns them back; two mirrors amount to a half turn, and neither that nor a
    // quarter turn changes the winding.
    bool indicesReversed;
};

// A 100 x 50 picture.
const FlipCase kFlipCases[] = {
    {"HorizontalMirrorsAboutTheCentreAndReversesTheIndices", true, false, false, {0.5f, 0.5f},
     {{50, -25}, {-50, -25}, {-50, 25}, {50, 25}}, true},
    {"VerticalMirrorsAboutTheCentreAndReversesTheIndices", false, true, false, {0.5f, 0.5f},
     {{-50, 25}, {50, 25}, {50, -25}, {-50, -25}}, true},
    {"BothMirrorsKeepTheIndexOrder", true, true, false, {0.5f, 0.5f},
     {{50, 25}, {-50, 25}, {-50, -25}, {50, -25}}, false},
    {"HorizontalAboutTheCentreOfARectanglePivotedAtItsCorner", true, false, false, {0, 0},
     {{100, 0}, {0, 0}, {0, 50}, {100, 50}}, true},
    {"QuarterTurnFillsTheSameRectangleAndKeepsTheIndexOrder", false, false, true, {0, 0},
     {{100, 0}, {100, 50}, {0, 50}, {0, 0}}, false},
    {"QuarterTurnThenHorizontalReversesTheIndices", true, false, true, {0, 0},
     {{0, 0}, {0, 50}, {100, 50}, {100, 0}}, true},
    {"NothingSetLeavesTheMesh", false, false, false, {0.5f, 0.5f},
     {{-50, -25}, {50, -25}, {50, 25}, {-50, 25}}, false},
};

// GoogleTest finds this through the argument's namespace and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

class SpriteFlipCases : public MeshEffectTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SpriteFlipCases, MovesTheCornersAndKeepsTheTrianglesFacingTheViewer) {
    const FlipCase& c = GetParam();
    engine::GameObject* object = Element(c.pivot, Vector2(100, 50));
    auto* image = object->AddComponent<engine::Image>();
    // A copy, not a reference, because it has to keep the unflipped index order while the image
    // rebuilds its mesh below.
    const engine::VertexHelper plain = *image->UpdateMesh();
    auto* flip = object->AddComponent<SpriteFlip>();
    // With both the turn and a mirror set, the turn comes first. On the 100 x 50 picture with
    // pivot (0, 0) the lower left corner goes to (100, 0) by the turn, then to (0, 0) by the
    // mirror about x = 50.
    flip->Set(c.horizontal, c.vertical, c.lay);

    // The flip is not called here: the image applies it while it builds its mesh.
    const engine::VertexHelper& mesh = *image->UpdateMesh();
    // Fatal, because the loop below reads four vertices by index.
    ASSERT_EQ(mesh.currentVertCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(At(mesh, i).x, c.corners[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(At(mesh, i).y, c.corners[i].y, 1e-3f) << "corner " << i;
    }
    engine::VertexHelper::IndexList expected = plain.indices();
    if (c.indicesReversed) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(mesh.indices(), expected);
    // Checked apart from the index order: the corners and the indices could each match the table
    // while the table itself described a picture facing away.
    for (float w : Windings(mesh)) EXPECT_GT(w, 0.0f) << "a triangle turned its back";
}

INSTANTIATE_TEST_SUITE_P(Flips, SpriteFlipCases, ::testing::ValuesIn(kFlipCases),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

TEST_F(MeshEffectTest, AFlipThatIsOffOrGoneLeavesTheMesh) {
    engine::GameObject* object = Element(Vector2(0.5f, 0.5f), Vector2(100, 50));
    auto* image = object->AddComponent<engine::Image>();
    auto* flip = object->AddComponent<SpriteFlip>();
    flip->Set(true, false);
    // Vertex 0 is the lower left corner: x is -50 as built and 50 once mirrored.
    EXPECT_NEAR(At(*image->UpdateMesh(), 0).x, 50.0f, 1e-3f);
    flip->SetEnabled(false);
    EXPECT_NEAR(At(*image->UpdateMesh(), 0).x, -50.0f, 1e-3f) << "off";
    flip->SetEnabled(true);
    EXPECT_NEAR(At(*image->UpdateMesh(), 0).x, 50.0f, 1e-3f) << "on again";
    object->SetActive(false);
    engine::VertexHelper mesh = *image->UpdateMesh();
    // Called directly on a copy, so the flip's own check of its object is tested and not just
    // whether the image asks it.
    flip->ModifyMesh(mesh);
    EXPECT_NEAR(At(mesh, 0).x, -50.0f, 1e-3f) << "on an inactive object it does nothing";
}

// ---- UIGradient ----

const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);

// One vertex and the colour it should have after the gradient.
struct GradientCase {
    const char* name;
    float angle, pivot;
    Vector2 point;  // on a 100 x 100 image centred on its pivot
    // The colour before the effect; the gradient is multiplied into it.
    Color32 vertex;
    Color32 expected;
};

const Color32 kWhite32(255, 255, 255, 255), kRed32(255, 0, 0, 255), kBlue32(0, 0, 255, 255);
const Color32 kEvenMix(128, 0, 128, 255);  // 127.5 rounds to the even 128

// At angle 0 the rows agree with a share of colour 1 of 0.5 + y / 100 + pivot, held to 0..1. With
// pivot 0.5 the bottom edge gives 0 + 0.5, the even mix, and y = 25 gives 1.25, held to 1, plain
// red. At angle 90 x takes the place of y, and at 180 the direction is turned round.
const GradientCase kGradientCases[] = {
    {"Angle0BottomEdgeIsColor2", 0, 0, {0, -50}, kWhite32, kBlue32},
    {"Angle0TopEdgeIsColor1", 0, 0, {0, 50}, kWhite32, kRed32},
    {"Angle0MiddleIsAnEvenMix", 0, 0, {20, 0}, kWhite32, kEvenMix},
    {"Angle90LeftEdgeIsColor2", 90, 0, {-50, 10}, kWhite32, kBlue32},
    {"Angle90RightEdgeIsColor1", 90, 0, {50, 10}, kWhite32, kRed32},
    {"Angle180RunsFromTheTopDown", 180, 0, {0, 50}, kWhite32, kBlue32},
    {"PivotHalfMakesTheMiddleColor1", 0, 0.5f, {0, 0}, kWhite32, kRed32},
    {"PivotHalfMakesTheUpperHalfColor1", 0, 0.5f, {0, 25}, kWhite32, kRed32},
    {"PivotHalfMakesTheBottomTheEvenMix", 0, 0.5f, {0, -50}, kWhite32, kEvenMix},
    {"NegativePivotHalfMakesTheLowerHalfColor2", 0, -0.5f, {0, -25}, kWhite32, kBlue32},
    {"TheVertexColourIsMultiplied", 0, 0, {0, 50}, Color32(128, 255, 255, 64), Color32(128, 0, 0, 64)},
};

void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class UIGradientCases : public MeshEffectTest, public ::testing::WithParamInterface<GradientCase> {};

TEST_P(UIGradientCases, TintsTheVertexAtItsPlaceOnTheGradient) {
    const GradientCase& c = GetParam();
    engine::GameObject* object = Element(Vector2(0.5f, 0.5f), Vector2(100, 100));
    // The mesh below has a single vertex and so no extent of its own; for an image the gradient is
    // measured over the element's rectangle.
    object->AddComponent<engine::Image>();
    auto* gradient = object->AddComponent<UIGradient>();
    gradient->Set(kRed, kBlue, c.angle);
    gradient->SetPivot(c.pivot);
    engine::VertexHelper mesh;
    mesh.AddVert(engine::Vector3(c.point.x, c.point.y, 0), c.vertex, Vector2::zero);
    gradient->ModifyMesh(mesh);
    EXPECT_EQ(mesh.vertices()[0].color, c.expected) << mesh.vertices()[0].color.ToString();
}

INSTANTIATE_TEST_SUITE_P(Gradients, UIGradientCases, ::testing::ValuesIn(kGradientCases),
                         [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

TEST_F(MeshEffectTest, EveryGlyphOfALabelCarriesTheWholeGradient) {
    // If the gradient ran over the label's height of 40, a corner at y = 10 would get 0.5 + 10 /
    // 40 = 0.75 of red. The pure colours expected below show that it runs over each glyph instead.
    engine::GameObject* object = Element(Vector2(0.5f, 0.5f), Vector2(300, 40));
    object->AddComponent<engine::Text>();
    auto* gradient = object->AddComponent<UIGradient>();
    gradient->Set(kRed, kBlue);
    // Two glyphs anywhere in the label, corners from the upper left round to the lower left.
    engine::VertexHelper mesh;
    // The label reaches from -150 to 150, so both glyphs lie inside it, far apart.
    for (float x : {-140.0f, 100.0f})
        for (Vector2 corner : {Vector2(0, 10), Vector2(10, 10), Vector2(10, 0), Vector2(0, 0)})
            mesh.AddVert(engine::Vector3(x + corner.x, corner.y, 0), kWhite32, Vector2::zero);
    gradient->ModifyMesh(mesh);
    // One entry per corner in the order they were added: the two upper ones, then the two lower
    // ones. The index modulo 4 relies on each glyph having exactly four vertices.
    const Color32 expected[4] = {kRed32, kRed32, kBlue32, kBlue32};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mesh.vertices()[i].color, expected[i % 4]) << "vertex " << i;
}

TEST_F(MeshEffectTest, GradientAnglesKeepTheirRemainderAndPivotsTheirLimits) {
    auto* gradient = Element(Vector2(0.5f, 0.5f), Vector2(100, 100))->AddComponent<UIGradient>();
    // The remainder keeps the sign of the given angle: -370 becomes -10, and -30 stays as it is
    // rather than becoming 330.
    const struct {
        float given, stored;
    } angles[] = {{370, 10}, {-30, -30}, {720, 0}, {-370, -10}, {90, 90}};
    for (const auto& a : angles) {
        gradient->SetAngle(a.given);
        EXPECT_FLOAT_EQ(gradient->Angle(), a.stored) << a.given;
        // Set with a single value must reduce the angle just as SetAngle does.
        gradient->Set(a.given);
        EXPECT_FLOAT_EQ(gradient->Angle(), a.stored) << a.given;
    }
    gradient->Set(kRed, kBlue, 370);
    EXPECT_FLOAT_EQ(gradient->Angle(), 370) << "the three-value Set keeps the angle as given";

    // Pivots are held to -1..1, with no wrapping round: 3 becomes 1.
    const struct {
        float given, stored;
    } pivots[] = {{3, 1}, {-2, -1}, {0.25f, 0.25f}, {1, 1}};
    for (const auto& p : pivots) {
        gradient->SetPivot(p.given);
        EXPECT_FLOAT_EQ(gradient->Pivot(), p.stored) << p.given;
    }
}

TEST_F(MeshEffectTest, AGradientOnAnImageWithoutSizeLeavesItsColours) {
    // Only the width is zero; the height of 100 does not bring the gradient back.
    engine::GameObject* object = Element(Vector2(0.5f, 0.5f), Vector2(0, 100));
    object->AddComponent<engine::Image>();
    auto* gradient = object->AddComponent<UIGradient>();
    gradient->Set(kRed, kBlue);
    engine::VertexHelper mesh;
    mesh.AddVert(engine::Vector3(0, 0, 0), kWhite32, Vector2::zero);
    gradient->ModifyMesh(mesh);
    EXPECT_EQ(mesh.vertices()[0].color, kWhite32);
}

}  // namespace
}  // namespace shell
