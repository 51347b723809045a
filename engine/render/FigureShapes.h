#pragma once
// Low-poly meshes the renderer builds itself for people and props, beside the scene's primitives.
// Each is built in metres for a person 1.73 m tall standing on the origin, facing +Z, and then fitted
// into the unit box the way primitives are: `ShapeBox` tells where the built metres went, so a drawn
// item's model is `placement * Translate(box.centre) * Scale(box.size)`.
//
// People are coloured by a palette texture instead of vertex colours: every face samples the middle of
// one cell of a row of `kPaletteCells` colours (see PaletteTexture), so one mesh carries coat, skin,
// hair and shoes, and the draw's colour stays white.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/render/Primitives.h"

namespace engine {

enum class FigureShape {
    Torso,      // hips, chest, neck, head with face and short hair
    LongTorso,  // the same in a coat or gown that reaches the knees
    Arm,        // sleeve and hand, hanging from the shoulder at the origin
    Leg,        // trouser leg and shoe, hanging from the hip at the origin
    Spikes,     // hair standing on end, on top of a head
    Count
};

// The palette's cells, in order.
enum class PaletteCell { Top, Skin, Hair, Dark, Legs, Shoes, Accent, Sleeve };
constexpr int kPaletteCells = 8;

struct ShapeBox {
    Vector3 centre;
    Vector3 size;
};

MeshData BuildFigureShape(FigureShape shape);
ShapeBox FigureShapeBox(FigureShape shape);

// A built shape by its number (a FigureShape's), as MeshItem::shape holds it.
MeshData BuildShape(int shape);

// Where the standard figure's joints are, in metres, for fitting parts to a scene character.
struct FigureJoints {
    static constexpr float kHeadTop = 1.73f;
    static constexpr float kHip = 0.78f;
    static constexpr float kShoulderY = 1.30f;
    static constexpr float kShoulderX = 0.245f;
    static constexpr float kHipX = 0.095f;
    static constexpr float kHeadCentre = 1.55f;
    static constexpr float kWidth = 0.55f;   // of the scene's body capsule the figure stands for
    static constexpr float kDepth = 0.42f;
};

// The builtin texture name of a palette, e.g. "Builtin/Palette/ffffff-f0c8a0-...": eight cells.
std::string PaletteTexture(const Color (&cells)[kPaletteCells]);

}  // namespace engine
