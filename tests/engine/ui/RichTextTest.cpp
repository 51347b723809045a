// The rich label's markup: runs of bold and colour, tags it does not know kept as text, and the colours
// its glyph quads take.
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

using Runs = std::vector<RichText::Run>;

TEST(RichTextRuns, CutTheTextByBoldAndColourAndKeepUnknownOrBrokenTagsAsWritten) {
    // The eight-digit form ends in alpha, and hex 80 is 128, so green needs exactly 128/255 to
    // equal the parsed colour. Six digits leave alpha at 1.
    const Color red(1, 0, 0, 1), green(0, 1, 0, 128.0f / 255.0f);
    struct Case {
        const char* text;
        bool rich;
        Runs runs;
    };
    // Closing an inner colour brings back the outer one, so the second r is red again. A closing
    // tag whose opener was missing or refused stays as text too, as in the colour named red. Empty
    // text gives no runs at all, not one empty run.
    const Case cases[] = {
        {"plain", true, {{"plain", Color::white, false}}},
        {"a<b>b</b>c", true, {{"a", Color::white, false}, {"b", Color::white, true}, {"c", Color::white, false}}},
        {"<color=#ff0000>r<color=#00ff0080>g</color>r</color>w", true,
         {{"r", red, false}, {"g", green, false}, {"r", red, false}, {"w", Color::white, false}}},
        {"<b><color=#FF0000>x</color></b>", true, {{"x", red, true}}},
        {"<i>x</i>", true, {{"<i>x</i>", Color::white, false}}},
        {"<color=red>x</b></color>", true, {{"<color=red>x</b></color>", Color::white, false}}},
        {"1 < 2 <b", true, {{"1 < 2 <b", Color::white, false}}},
        {"a<b>b</b>", false, {{"a<b>b</b>", Color::white, false}}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RichText label;
        label.text = c.text;
        label.richText = c.rich;
        EXPECT_EQ(label.Runs(), c.runs);
    }
}

TEST(RichTextRuns, EachGlyphQuadTakesItsRunsColour) {
    RichText label;
    label.text = "a <color=#ff000080>b\nc</color>d";
    EXPECT_EQ(label.PlainText(), "a b\ncd");
    VertexHelper glyphs;
    const Color32 grey(200, 200, 200, 255);
    // Four quads stand for a, b, c and d: the space and the line break are in the plain text but
    // have no quad, so colours must be matched by visible glyph, not by character index.
    for (int quad = 0; quad < 4; ++quad)
        for (int corner = 0; corner < 4; ++corner) glyphs.AddVert(Vector3(static_cast<float>(quad), 0, 0), grey, Vector2::zero);
    label.ApplyMeshEffects(glyphs);
    // The run's colour multiplies the vertex colour: red is 200 * 1, green and blue 200 * 0, alpha
    // 255 * 128/255 = 128.
    const std::vector<Color32> expected{grey, Color32(200, 0, 0, 128), Color32(200, 0, 0, 128), grey};
    for (int quad = 0; quad < 4; ++quad)
        for (int corner = 0; corner < 4; ++corner) {
            UIVertex v;
            glyphs.PopulateUIVertex(v, quad * 4 + corner);
            EXPECT_EQ(v.color, expected[static_cast<size_t>(quad)]) << "quad " << quad;
        }
}

}  // namespace
}  // namespace engine::test
