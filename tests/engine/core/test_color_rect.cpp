/*
 * Checks colour conversion and interpolation, then rectangle edges, containment and overlap, with
 * exact expected values that pin down how each operation rounds and clamps.
 */
#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Vector2;

namespace {

TEST(Color, ConvertsToBytesRoundingAndClamping) {
    Color32 c = Color(1.0f, 0.5f, -0.2f, 2.0f);
    EXPECT_EQ(c, Color32(255, 128, 0, 255));  // 127.5 rounds to even: 128
    Color32 d = Color(0.25f, 0.0f, 1.0f, 0.0f);
    // 0.25 * 255 is 63.75, which rounds up to 64.
    EXPECT_EQ(d, Color32(64, 0, 255, 0));
    Color back = Color32(51, 102, 255, 0);
    EXPECT_EQ(back, Color(0.2f, 0.4f, 1.0f, 0.0f));
}

TEST(Color, NamedColoursAndInterpolation) {
    EXPECT_EQ(Color::yellow, Color(1.0f, 0.92156863f, 0.015686275f, 1.0f));
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    // Byte interpolation drops the fraction, so 127.5 becomes 127, while the conversion from Color
    // above gives 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 0.5f), Color32(127, 127, 127, 127));
    // Unclamped refers to the factor: 200 * 2 is 400, and the result still stops at 255.
    EXPECT_EQ(Color32::LerpUnclamped(Color32(0, 0, 0, 0), Color32(200, 200, 200, 200), 2.0f),
              Color32(255, 255, 255, 255));
    EXPECT_EQ(Color::red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST(Rect, EdgesAndContainment) {
    Rect r(1, 2, 4, 3);
    EXPECT_EQ(r.xMax(), 5);
    EXPECT_EQ(r.yMax(), 5);
    EXPECT_EQ(r.center(), Vector2(3, 3.5f));
    EXPECT_EQ(r.size(), Vector2(4, 3));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));   // minimum edges inside
    EXPECT_FALSE(r.Contains(Vector2(5, 3)));  // maximum edges outside
    EXPECT_FALSE(r.Contains(Vector2(0.9f, 3)));
    // Negative sizes reach back from (5,5) to (1,2). The point lies in that area, but counts as
    // inside when the extra argument is true.
    Rect inverted(5, 5, -4, -3);
    EXPECT_FALSE(inverted.Contains(Vector2(3, 3)));
    EXPECT_TRUE(inverted.Contains(Vector2(3, 3), true));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 5), r);
    EXPECT_TRUE(r.Overlaps(Rect(4, 4, 2, 2)));
    // Rectangles that merely share the edge x = 5 do not overlap.
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));
    EXPECT_EQ(r.ToString(), "(x:1.00, y:2.00, width:4.00, height:3.00)");
}

}  // namespace
