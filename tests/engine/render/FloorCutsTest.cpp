// Which parts of stacked floor tiles are left out of the drawing, and which tiles are kept whole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/FloorCuts.h"

namespace engine {
namespace {

// A level tile of `size` (x by z) centred at `centre`, turned `yaw` degrees about Y.
MeshItem Tile(Vector3 centre, float sizeX, float sizeZ, float yaw = 0.0f) {
    MeshItem m;
    m.primitive = PrimitiveType::Plane;
    m.model = Matrix4x4::TRS(centre, Quaternion::Euler(Vector3(0, yaw, 0)), Vector3(sizeX, 1, sizeZ));
    return m;
}

struct Cut {
    std::vector<MeshItem> tiles;
    FloorDrawing drawing;
    Cut(std::vector<MeshItem> t, const FloorView& view, const std::vector<MeshItem>& standing = {}) : tiles(std::move(t)) {
        CutHiddenFloor(tiles, standing, view, drawing);
    }

    // Whether a world point at the level of a tile is drawn with any tile of that level.
    bool Drawn(Vector3 point) const {
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (std::fabs(tiles[i].model.GetPosition().y - point.y) > 1e-4f) continue;
            const Vector3 own = tiles[i].model.inverse().MultiplyPoint3x4(point);
            const FloorDrawing::Tile& t = drawing.tiles[i];
            if (t.whole && std::fabs(own.x) <= 0.5f && std::fabs(own.z) <= 0.5f) return true;
            for (size_t k = t.first; !t.whole && k < t.first + t.count; ++k) {
                const FloorPiece& p = drawing.pieces[k];
                if (own.x >= p.x0 && own.x <= p.x1 && own.z >= p.z0 && own.z <= p.z1) return true;
            }
        }
        return false;
    }
    bool Whole(size_t tile) const { return drawing.tiles.at(tile).whole; }
};

const FloorView kFromAbove{Vector3(0, 20, 0), Vector3::down, true};

TEST(FloorCuts, AHigherTileLeavesItsPartOfTheLowerOneOut) {
    // A 10 x 10 floor with a 4 x 4 rug raised on it, seen straight from above.
    const Cut cut({Tile(Vector3(1, 0.1f, 1), 4, 4), Tile(Vector3(0, 0, 0), 10, 10)}, kFromAbove);
    EXPECT_TRUE(cut.Whole(0)) << "the rug is drawn whole";
    EXPECT_FALSE(cut.Whole(1));
    EXPECT_FALSE(cut.Drawn(Vector3(1, 0, 1))) << "the floor under the rug's middle is left out";
    EXPECT_FALSE(cut.Drawn(Vector3(2.9f, 0, -0.9f)));
    for (Vector3 seen : {Vector3(-4.9f, 0, -4.9f), Vector3(4.9f, 0, 4.9f), Vector3(3.2f, 0, 1), Vector3(1, 0, -1.2f), Vector3(-1.2f, 0, 3.1f)})
        EXPECT_TRUE(cut.Drawn(seen)) << "the floor around the rug at " << seen.x << ", " << seen.z;
    // The pieces reach a little under the rug, so that no hairline opens between them and the rug.
    EXPECT_TRUE(cut.Drawn(Vector3(3.0f - 0.005f, 0, 1)));
}

TEST(FloorCuts, SeenAtASlantTheFloorJustUnderTheNearEdgeStays) {
    // The camera stands south of a rug raised 0.5 and looks north down at it: past the rug's south edge
    // it sees the floor a little way under the rug.
    const std::vector<MeshItem> tiles = {Tile(Vector3(0, 0.5f, 5), 4, 4), Tile(Vector3(0, 0, 5), 10, 10)};
    const Cut slanted(tiles, FloorView{Vector3(0, 5, -5), Vector3(0, -0.7f, 0.7f).normalized(), false});
    // The ray to (0, 0, 3.5) crosses the rug's level at z = 3.5 - 0.5 * 8.5 / 5 = 2.65, before the rug.
    EXPECT_TRUE(slanted.Drawn(Vector3(0, 0, 3.5f))) << "seen under the near edge";
    EXPECT_FALSE(slanted.Drawn(Vector3(0, 0, 5))) << "hidden under the middle";
    // The same view from straight above: nothing under the rug shows.
    EXPECT_FALSE(Cut(tiles, kFromAbove).Drawn(Vector3(0, 0, 3.5f)));
}

TEST(FloorCuts, TilesTurnedAQuarterAreCutInTheirOwnSpace) {
    // The lower tile is turned 90 degrees: its own x runs along world Z.
    const Cut cut({Tile(Vector3(2, 0.1f, 0), 2, 2), Tile(Vector3(0, 0, 0), 4, 10, 90)}, kFromAbove);
    EXPECT_FALSE(cut.Drawn(Vector3(2, 0, 0)));
    EXPECT_TRUE(cut.Drawn(Vector3(-4.5f, 0, 1.5f))) << "the turned tile is 10 along X and 4 along Z";
    EXPECT_FALSE(cut.Drawn(Vector3(0, 0, 2.5f))) << "nor did it grow";
}

TEST(FloorCuts, AFullyCoveredTileIsNotDrawnAtAll) {
    const Cut cut({Tile(Vector3(0, 0.1f, 0), 10, 10), Tile(Vector3(0, 0, 0), 4, 4)}, kFromAbove);
    EXPECT_TRUE(cut.Whole(0));
    EXPECT_FALSE(cut.Whole(1));
    EXPECT_EQ(cut.drawing.tiles[1].count, 0u);
}

TEST(FloorCuts, TilesThatHideNothingOrCannotBeCutAreKeptWhole) {
    struct Case {
        const char* name;
        MeshItem upper;
        MeshItem lower;
        FloorView view = kFromAbove;
    };
    MeshItem textured = Tile(Vector3(0, 0.1f, 0), 4, 4);
    textured.texture = "Builtin/RoundedRect";
    MeshItem seeThrough = Tile(Vector3(0, 0.1f, 0), 4, 4);
    seeThrough.color.a = 0.5f;
    MeshItem box = Tile(Vector3(0, 0.1f, 0), 4, 4);
    box.primitive = PrimitiveType::Box;
    const Case cases[] = {
        {"textured upper (its picture may have holes)", textured, Tile(Vector3(0, 0, 0), 10, 10)},
        {"see-through upper", seeThrough, Tile(Vector3(0, 0, 0), 10, 10)},
        {"a box is no tile", box, Tile(Vector3(0, 0, 0), 10, 10)},
        {"same level", Tile(Vector3(0, 0, 0), 4, 4), Tile(Vector3(0, 0, 0), 10, 10)},
        {"upper turned at a slant", Tile(Vector3(0, 0.1f, 0), 4, 4, 30), Tile(Vector3(0, 0, 0), 10, 10)},
        {"lower turned at a slant", Tile(Vector3(0, 0.1f, 0), 4, 4), Tile(Vector3(0, 0, 0), 10, 10, 30)},
        {"too small a share to be worth it", Tile(Vector3(0, 0.1f, 0), 0.5f, 0.5f), Tile(Vector3(0, 0, 0), 10, 10)},
        {"camera under the upper tile", Tile(Vector3(0, 0.1f, 0), 4, 4), Tile(Vector3(0, 0, 0), 10, 10),
         FloorView{Vector3(0, 0.05f, -20), Vector3::forward, false}},
        {"orthographic camera looking up", Tile(Vector3(0, 0.1f, 0), 4, 4), Tile(Vector3(0, 0, 0), 10, 10),
         FloorView{Vector3(0, -20, 0), Vector3::up, true}},
        {"upper tile beside the lower one", Tile(Vector3(20, 0.1f, 0), 4, 4), Tile(Vector3(0, 0, 0), 10, 10)},
    };
    for (const Case& c : cases) {
        const Cut cut({c.upper, c.lower}, c.view);
        EXPECT_TRUE(cut.Whole(0) && cut.Whole(1)) << c.name;
    }
}

// A box of `size` whose bottom face is centred at `foot`.
MeshItem Box(Vector3 foot, Vector3 size, float yaw = 0.0f) {
    MeshItem m;
    m.primitive = PrimitiveType::Box;
    m.model = Matrix4x4::TRS(foot + Vector3(0, size.y * 0.5f, 0), Quaternion::Euler(Vector3(0, yaw, 0)), size);
    return m;
}

TEST(FloorCuts, AWallStandingOnTheFloorHidesItsFootAndWhatIsBehindIt) {
    // A wall 8 long, 0.4 thick and 1.5 high across a 10 x 10 floor, the camera south of it looking north.
    const MeshItem wall = Box(Vector3(0, 0, 2), Vector3(8, 1.5f, 0.4f));
    const FloorView view{Vector3(0, 10, -6), Vector3(0, -0.8f, 0.6f).normalized(), false};
    const Cut cut({Tile(Vector3(0, 0, 0), 10, 10)}, view, {wall});
    EXPECT_FALSE(cut.Drawn(Vector3(0, 0, 2))) << "under the wall";
    // Its top edge (z 2.2, height 1.5) shows on the floor at z = -6 + 8.2 * 10 / 8.5 = 3.65.
    EXPECT_FALSE(cut.Drawn(Vector3(0, 0, 3.5f))) << "behind the wall, hidden from the camera";
    EXPECT_TRUE(cut.Drawn(Vector3(0, 0, 3.8f))) << "far enough behind to be seen over it";
    EXPECT_TRUE(cut.Drawn(Vector3(0, 0, 1.7f))) << "in front of it";
    EXPECT_TRUE(cut.Drawn(Vector3(4.5f, 0, 2))) << "beside it";

    // Boxes that do not stand on the floor, or that may not hide all they cover, cut nothing.
    MeshItem seeThrough = wall, textured = wall;
    seeThrough.color.a = 0.5f;
    textured.texture = "Builtin/RoundedRect";
    const MeshItem floating = Box(Vector3(0, 0.5f, 2), Vector3(8, 1.5f, 0.4f)), slanted = Box(Vector3(0, 0, 2), Vector3(8, 1.5f, 0.4f), 30),
                   tall = Box(Vector3(0, 0, 2), Vector3(8, 12, 0.4f));
    for (const MeshItem& box : {seeThrough, textured, floating, slanted, tall})
        EXPECT_TRUE(Cut({Tile(Vector3(0, 0, 0), 10, 10)}, view, {box}).Whole(0));
}

}  // namespace
}  // namespace engine
