/*
 * Turns marked-up text into runs of one look and tints the label's glyphs from them. Runs() is the
 * one parser: PlainText() joins its runs into the string to lay out, and ApplyMeshEffects() walks
 * the same runs to match characters to quads by their order. Nothing is cached, so every call
 * parses the current text again.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx. Skipping them counts "é" (C3 A9) once, at C3.
bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// "#rrggbb" or "#rrggbbaa" as a colour.
bool ParseHexColor(const std::string& value, Color& out) {
    if ((value.size() != 7 && value.size() != 9) || value[0] != '#') return false;
    for (size_t i = 1; i < value.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(value[i]))) return false;
    // Two hex digits per channel: "#ff8000" gives 1, 128/255 (about 0.5), 0 and alpha 1.
    auto channel = [&](size_t at) { return static_cast<float>(std::strtol(value.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
    out = Color(channel(1), channel(3), channel(5), value.size() == 9 ? channel(7) : 1.0f);
    return true;
}

}  // namespace

void RichText::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("font", font);
    v("richText", richText);
}

void RichText::Methods(MethodTable& m) { m.Add("SetText", &RichText::SetText); }

// Bold is a depth and colours are a stack, tracked apart, so tags may overlap:
// "<b><color=#ff0000>x</b>y</color>" gives a bold red x, then a plain red y. The white at the
// bottom is never popped.
std::vector<RichText::Run> RichText::Runs() const {
    std::vector<Run> runs;
    std::vector<Color> colors{Color::white};
    int boldDepth = 0;
    Run current;
    auto flush = [&] {
        if (!current.text.empty()) runs.push_back(current);
        current.text.clear();
        current.color = colors.back();
        current.bold = boldDepth > 0;
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t close = richText && text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (close != std::string::npos) {
            const std::string tag = text.substr(i + 1, close - i - 1);
            Color color;
            bool known = true;
            if (tag == "b") {
                flush();
                ++boldDepth;
            } else if (tag == "/b" && boldDepth > 0) {
                flush();
                --boldDepth;
            } else if (tag.rfind("color=", 0) == 0 && ParseHexColor(tag.substr(6), color)) {
                flush();
                colors.push_back(color);
            } else if (tag == "/color" && colors.size() > 1) {
                flush();
                colors.pop_back();
            } else {
                // Just the '<' is then taken as text and scanning resumes right after it, so
                // "<<b>c" still yields "<" and a bold "c".
                known = false;
            }
            if (known) {
                // flush() set the look from before the tag took effect, so it is set again here.
                current.color = colors.back();
                current.bold = boldDepth > 0;
                i = close + 1;
                continue;
            }
        }
        current.text += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::PlainText() const {
    std::string plain;
    for (const Run& run : Runs()) plain += run.text;
    return plain;
}

void RichText::ApplyMeshEffects(VertexHelper& mesh) {
    // The colour of each character that makes a quad, in order.
    std::vector<Color> glyphColors;
    for (const Run& run : Runs())
        for (size_t i = 0; i < run.text.size(); ++i) {
            const char c = run.text[i];
            if (IsContinuation(c) || c == ' ' || c == '\t' || c == '\n') continue;
            glyphColors.push_back(run.color);
        }
    // Stops at the shorter of the two lists if quads and characters differ in number.
    const int quads = mesh.currentVertCount() / 4;
    for (int q = 0; q < quads && static_cast<size_t>(q) < glyphColors.size(); ++q) {
        const Color& tint = glyphColors[static_cast<size_t>(q)];
        if (tint == Color::white) continue;
        for (int k = q * 4; k < q * 4 + 4; ++k) {
            UIVertex vertex;
            mesh.PopulateUIVertex(vertex, k);
            vertex.color = Color32(Color(vertex.color) * tint);
            mesh.SetUIVertex(vertex, k);
        }
    }
    // Runs last, because the tinting relies on quads still standing in character order.
    Graphic::ApplyMeshEffects(mesh);
}

}  // namespace engine
