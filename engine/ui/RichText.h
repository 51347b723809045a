#pragma once
// A label whose text may carry markup: <b>...</b> for bold and <color=#rrggbb> (or #rrggbbaa) ...
// </color> for a colour, nested. A tag that is not one of these, or is broken, stays in the text as it
// was written. It is drawn as a Text with the tags taken out; each glyph takes its run's colour (times
// the label's own colour). Bold runs are kept apart in Runs() and drawn in the regular face, as the
// renderer has one face per font.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RichText final : public Graphic {
    ENGINE_TYPE(RichText)
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;   // resource path of a font; empty for the default one
    bool richText = true;  // false: tags are shown as written

    struct Run {
        std::string text;  // UTF-8
        Color color = Color::white;
        bool bold = false;
        bool operator==(const Run&) const = default;
    };
    // The text cut into runs of one look, in order; empty runs are left out.
    std::vector<Run> Runs() const;
    // The text without its tags: what is drawn.
    std::string PlainText() const;

    void SetText(std::string value) { text = std::move(value); }

    // The glyphs of the label come here as the renderer lays them out (one quad of four vertices per
    // character that has something to draw, which leaves out spaces, tabs and line breaks): each quad
    // gets its run's colour, then the mesh effects run.
    void ApplyMeshEffects(VertexHelper& mesh) override;

    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;
};

}  // namespace engine
