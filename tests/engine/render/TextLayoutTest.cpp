// Where the characters of an interface text go, with the packaged font.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/TextLayout.h"

namespace engine {
namespace {

// Loads the font anew for each test. Skipping in SetUp also skips the test body, so the tests can
// use the font without checking it for null.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontFace::DefaultPath()))
            GTEST_SKIP() << "no font at " << FontFace::DefaultPath() << " (install fonts-dejavu-core)";
        font = FontFace::Load(FontFace::DefaultPath());
    }
    std::unique_ptr<FontFace> font;
};

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle) {
    const Rect rect(0, 0, 400, 100);
    const struct {
        TextAnchor anchor;
        float left, centreY;  // of the ink box; -1: not checked
    } cases[] = {{TextAnchor::UpperLeft, 0, -1}, {TextAnchor::MiddleCenter, -1, 50}, {TextAnchor::LowerRight, -1, -1}};
    for (const auto& c : cases) {
        const TextLayoutResult r = LayOutText(*font, "12.35K", 40, rect, c.anchor);
        ASSERT_EQ(r.glyphs.size(), 6u);
        EXPECT_EQ(r.lineCount, 1);
        if (c.anchor == TextAnchor::UpperLeft) {
            EXPECT_FLOAT_EQ(r.inkBox.xMin(), 0.0f);
            // y grows upward, so the top of the ink touches 100 for the upper anchors and the
            // bottom touches 0 for the lower ones.
            EXPECT_FLOAT_EQ(r.inkBox.yMax(), 100.0f);
        }
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(r.inkBox.center().x, 200.0f, 1e-3f);
            EXPECT_NEAR(r.inkBox.center().y, 50.0f, 1e-3f);
        }
        if (c.anchor == TextAnchor::LowerRight) {
            EXPECT_NEAR(r.inkBox.xMax(), 400.0f, 1e-3f);
            EXPECT_NEAR(r.inkBox.yMin(), 0.0f, 1e-3f);
        }
        // Glyphs come in reading order, and their pens move strictly to the right within the line.
        for (size_t i = 1; i < r.glyphs.size(); ++i) EXPECT_GT(r.glyphs[i].pen.x, r.glyphs[i - 1].pen.x);
    }
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndBetweenWordsThatDoNotFit) {
    // The rectangle has no width, yet neither word is split, so the newline gives the one break.
    // It yields no glyph: 5 + 6 letters make 11, and glyph 5 is the "s" of the second line.
    const TextLayoutResult two = LayOutText(*font, "first\nsecond", 20, Rect(0, 0, 0, 0), TextAnchor::UpperLeft);
    EXPECT_EQ(two.lineCount, 2);
    ASSERT_EQ(two.glyphs.size(), 11u);
    EXPECT_LT(two.glyphs[5].pen.y, two.glyphs[0].pen.y) << "the second line is lower";
    EXPECT_FLOAT_EQ(two.glyphs[5].pen.x, 0.0f);

    const TextLayoutResult wide = LayOutText(*font, "no free bed", 20, Rect(0, 0, 1000, 50), TextAnchor::UpperLeft);
    EXPECT_EQ(wide.lineCount, 1);
    // At 60 wide no two words fit side by side, so there are three lines, with 2 + 4 + 3 = 9
    // glyphs.
    const TextLayoutResult narrow = LayOutText(*font, "no free bed", 20, Rect(0, 0, 60, 50), TextAnchor::UpperLeft);
    EXPECT_EQ(narrow.lineCount, 3);
    EXPECT_EQ(narrow.glyphs.size(), 9u) << "spaces draw nothing";
    const TextLayoutResult word = LayOutText(*font, "unbreakable", 20, Rect(0, 0, 10, 50), TextAnchor::UpperLeft);
    EXPECT_EQ(word.lineCount, 1) << "a word wider than the box keeps its line";
}

TEST_F(TextLayoutTest, NothingForEmptyTextOrNoSize) {
    EXPECT_TRUE(LayOutText(*font, "", 20, Rect(0, 0, 100, 100), TextAnchor::MiddleCenter).glyphs.empty());
    // Three letters would normally give three glyphs, so it is the size of 0 that empties the
    // result.
    EXPECT_TRUE(LayOutText(*font, "abc", 0, Rect(0, 0, 100, 100), TextAnchor::MiddleCenter).glyphs.empty());
}

TEST_F(TextLayoutTest, DistanceFieldsHaveTheirOutlineInside) {
    const GlyphBitmap k = font->DistanceField(U'K');
    ASSERT_GT(k.width, 0);
    EXPECT_LT(k.left, k.right);
    EXPECT_LT(k.bottom, k.top);
    // The field is larger than the glyph by this margin on each side. Dividing by the pixels per
    // em puts it in the same unit as the edges, so it can be taken off again below.
    const float padding = FontFace::kFieldPadding / FontFace::kFieldPixelsPerEm;
    EXPECT_NEAR(k.top - padding, 0.73f, 0.05f) << "a capital stands about three quarters of an em, plus the padding";
    EXPECT_NEAR(k.bottom + padding, 0.0f, 0.02f) << "and sits on the baseline";
    EXPECT_EQ(k.pixels[0], 0) << "a corner of the padding is far outside";
    // A space has no field at all, so code that reads pixels must check the width first.
    EXPECT_EQ(font->DistanceField(U' ').width, 0);
    EXPECT_TRUE(font->HasGlyph(U'€'));
}

TEST(Utf8, DecodesAndReplacesBrokenSequences) {
    // The literal is split because a hex escape takes in all hex digits that follow, and "b" is
    // one of them.
    EXPECT_EQ(DecodeUtf8("a\xE2\x82\xAC" "b"), U"a€b");
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x99\x82"), U"\U0001F642");
    // A sequence cut short gives one replacement character per leftover byte, here two.
    EXPECT_EQ(DecodeUtf8("x\xE2\x82"), U"x\uFFFD\uFFFD");
    // 0xFF cannot occur in UTF-8. It is replaced alone, and decoding goes on with the next byte.
    EXPECT_EQ(DecodeUtf8("\xFF" "a"), U"\uFFFDa");
}

TEST(FontFace, AMissingFileIsAnErrorNamingIt) {
    try {
        FontFace::Load("/nonexistent/font.ttf");
        // FAIL records the failure and returns instead of throwing, so the handler below does not
        // swallow it.
        FAIL() << "loaded a missing font";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
