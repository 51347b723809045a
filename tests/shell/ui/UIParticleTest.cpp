// The particle graphic: one quad per live particle in its element's space, the sheet tile each shows,
// and the system it drives itself (its own renderer off, the frame time or the real one, Replay).
#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/look/Register.h"
#include "engine/ui/Canvas.h"
#include "shell/ui/UIParticle.h"
#include "tests/CaseNames.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

using engine::AnimationCurve;
using engine::ParticleSystemAnimationType;
using engine::ParticleSystemTextureSheet;
using engine::Vector2;

// One row of the tile table: the sheet's settings, the particle's remaining and starting lifetime,
// and the lower corner of the tile expected for them. The upper corner is not stored, as it
// follows from the tile counts.
struct TileCase {
    const char* name;
    int tilesX, tilesY;
    ParticleSystemAnimationType animation;
    int rowIndex;
    int cycles;
    // Subtracted from the normalised age: at age 0.75 a constant of 0.5 leaves a progress of 0.25,
    // the second of four tiles.
    float constant;
    // Two empty curves leave the constant in use. When both curves have keys, the lower one
    // decides.
    AnimationCurve curve, lower;
    // The age comes from these two as 1 - remaining / startLifetime, so 0.75 left of 1 is an age
    // of 0.25.
    float remaining, startLifetime;
    Vector2 uvMin;
};

// Progress times the tile count, rounded down, gives the index; tiles run along a row from u = 0,
// and rows go up from v = 0. In the second case, age 0.9 * 8 tiles = 7.2, so tile 7: column 3 of 4
// and row 1 of 2, or (0.75, 0.5). With two cycles, age 0.4 becomes 0.8, and 0.8 * 4 = 3.2 picks
// tile 3. A full age of 1 wraps to tile 0, and row 3 of a two-row sheet wraps to row 1.
const TileCase kTileCases[] = {
    {"AQuarterThroughTheLifeShowsTheSecondOfFour", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0, {}, {}, 0.75f, 1, {0.5f, 0}},
    {"LateInLifeShowsALateTileOfTheUpperRow", 4, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0, {}, {}, 0.1f, 1, {0.75f, 0.5f}},
    {"TwoCyclesPlayTheSheetTwiceALife", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 2, 0, {}, {}, 0.6f, 1, {0.5f, 0.5f}},
    {"TheLastMomentStartsTheSheetOver", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0, {}, {}, 0.0f, 2, {0, 0}},
    {"ASingleRowPlaysAlongItsRow", 4, 3, ParticleSystemAnimationType::SingleRow, 2, 1, 0, {}, {}, 0.5f, 1, {0.5f, 2.0f / 3.0f}},
    {"ARowPastTheSheetWrapsRound", 2, 2, ParticleSystemAnimationType::SingleRow, 3, 1, 0, {}, {}, 1.0f, 1, {0, 0.5f}},
    {"AConstantAboveZeroShiftsTheStart", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0.5f, {}, {}, 0.25f, 1, {0.5f, 0}},
    {"AProgressBelowZeroHoldsTheFirstTile", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0.2f, {}, {}, 0.9f, 1, {0, 0}},
    {"ACurveAtTheNormalisedAge", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0, AnimationCurve::Linear(0, 0, 1, 1), {}, 0.25f, 1, {0.5f, 0.5f}},
    {"TheLowerCurveWinsOverTheUpper", 2, 2, ParticleSystemAnimationType::WholeSheet, 0, 1, 0, AnimationCurve::Constant(0, 1, 0.9f),
     AnimationCurve::Constant(0, 1, 0.25f), 0.5f, 1, {0.5f, 0}},
};

class SheetTileTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(SheetTileTest, PicksTheTileOfTheParticlesAge) {
    const TileCase& c = GetParam();
    ParticleSystemTextureSheet sheet;
    sheet.enabled = true;
    sheet.numTilesX = c.tilesX;
    sheet.numTilesY = c.tilesY;
    sheet.animation = c.animation;
    sheet.rowIndex = c.rowIndex;
    sheet.cycleCount = c.cycles;
    sheet.frameOverTime = c.constant;
    sheet.frameOverTimeCurve = c.curve;
    sheet.frameOverTimeCurveMin = c.lower;
    // The two static functions are tested as a chain: the first turns lifetimes into a progress
    // through the sheet, the second turns that progress into a rectangle. No scene or graphic is
    // needed.
    const UIParticle::TileUV uv = UIParticle::SheetTile(sheet, UIParticle::SheetProgress(sheet, c.remaining, c.startLifetime));
    EXPECT_NEAR(uv.min.x, c.uvMin.x, 1e-6f);
    EXPECT_NEAR(uv.min.y, c.uvMin.y, 1e-6f);
    // The tile must measure one column by one row whichever index was picked, which catches a
    // wrong upper corner that the checks on the lower one would miss.
    EXPECT_NEAR(uv.max.x - uv.min.x, 1.0f / c.tilesX, 1e-6f);
    EXPECT_NEAR(uv.max.y - uv.min.y, 1.0f / c.tilesY, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Sheet, SheetTileTest, ::testing::ValuesIn(kTileCases), tests::ByName());

struct CornerCase {
    const char* name;
    float rotation;
    // The order matters as much as the places, since texture coordinates are assigned by corner
    // index. After a quarter turn the list starts one corner further on, while the outline is
    // still 6 wide and 4 high.
    Vector2 corners[4];
};
// A particle 6 wide and 4 high at (10, 20).
const CornerCase kCornerCases[] = {
    {"UnturnedFromBottomLeftClockwise", 0.0f, {{7, 18}, {7, 22}, {13, 22}, {13, 18}}},
    {"AQuarterTurnStartsTopLeft", 90.0f, {{7, 22}, {13, 22}, {13, 18}, {7, 18}}},
};

class QuadCornersTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(QuadCornersTest, GoRoundTheParticleInOrder) {
    const CornerCase& c = GetParam();
    Vector2 out[4];
    // The second argument is half the size, so (3, 2) stands for the 6 by 4 particle and the
    // corners lie at 10 ± 3 and 20 ± 2.
    UIParticle::Corners(Vector2(10, 20), Vector2(3, 2), c.rotation, out);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[i].x, c.corners[i].x, 1e-4f) << "corner " << i;
        EXPECT_NEAR(out[i].y, c.corners[i].y, 1e-4f) << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Quad, QuadCornersTest, ::testing::ValuesIn(kCornerCases), tests::ByName());

class UIParticleTest : public UiComponentsTest {
protected:
    // The order counts: the base creates the canvas, and the system and its renderer are in place
    // before the graphic, which takes over both. The particle limit also comes first, because the
    // graphic sizes its buffer from it on creation.
    void SetUp() override {
        UiComponentsTest::SetUp();
        engine::RegisterLookTypes();
        look.mainTexture = "Pictures/Sparks";
        rect = Element("Sparks", canvas);
        system = rect->gameObject()->AddComponent<engine::ParticleSystem>();
        // With no automatic start and an emission rate of 0, particles appear only through Emit or
        // a burst, so every count in the tests is exact. Zero speed and no shape keep them at the
        // origin, where a size of 10 gives corners at -5 and 5.
        system->main.playOnAwake = false;
        system->main.maxParticles = 5;
        system->main.startSpeed = 0.0f;
        system->main.startSize = 10.0f;
        system->main.startLifetime = 2.0f;
        system->emission.rateOverTime = 0.0f;
        system->shape.enabled = false;
        renderer = rect->gameObject()->AddComponent<engine::ParticleSystemRenderer>();
        renderer->SetSharedMaterial(&look);
        graphic = rect->gameObject()->AddComponent<UIParticle>();
    }
    // Marks the vertices dirty first, so each call rebuilds the mesh from the particles alive at
    // that moment, with no frame needed.
    const engine::VertexHelper& Mesh() {
        graphic->SetVerticesDirty();
        return *graphic->UpdateMesh();
    }

    engine::Material look;
    engine::RectTransform* rect = nullptr;
    engine::ParticleSystem* system = nullptr;
    engine::ParticleSystemRenderer* renderer = nullptr;
    UIParticle* graphic = nullptr;
};

TEST_F(UIParticleTest, TakesOverTheSystemsDrawingWithItsPicture) {
    EXPECT_EQ(graphic->Particle(), system);
    EXPECT_EQ(graphic->ParticleRenderer(), renderer);
    EXPECT_FALSE(renderer->enabled()) << "the particles would be drawn twice";
    ASSERT_NE(graphic->material(), nullptr);
    EXPECT_NE(graphic->material(), &look) << "a copy, not the shared material";
    EXPECT_EQ(graphic->mainTexture(), "Pictures/Sparks");
    EXPECT_EQ(graphic->bufferSize(), 5);
}

TEST_F(UIParticleTest, OneQuadPerLiveParticleUpToTheBuffer) {
    EXPECT_EQ(Mesh().currentVertCount(), 0);
    system->Emit(3);
    EXPECT_EQ(Mesh().currentVertCount(), 12);
    // Each quad is two triangles, so three particles give 3 * 4 = 12 vertices and 3 * 6 = 18
    // indices.
    EXPECT_EQ(Mesh().currentIndexCount(), 18);
    system->main.maxParticles = 50;  // grown after creation: the buffer stays as it was sized
    system->Emit(10);
    EXPECT_EQ(system->particleCount(), 13);
    // Thirteen particles are alive, but the buffer still holds 5, so 5 * 4 = 20 vertices are
    // drawn.
    EXPECT_EQ(Mesh().currentVertCount(), 20);
    const auto& v = Mesh().vertices();
    EXPECT_EQ(v[0].position, engine::Vector3(-5, -5, 0));
    EXPECT_EQ(v[2].position, engine::Vector3(5, 5, 0));
    // Vertex 1 is the top left corner, and with no texture sheet set up the quad spans the whole
    // picture, hence (0, 1).
    EXPECT_EQ(v[1].uv0, Vector2(0, 1));
}

TEST_F(UIParticleTest, AWorldSystemsParticlesAreDrawnWhereTheyAreInTheElement) {
    system->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // A scale other than 1 makes world and local coordinates differ, so a position passed on
    // without conversion would not match.
    rect->transform()->SetLocalScale({2, 2, 2});
    system->Emit(1);
    const engine::Vector3 world = system->GetParticles()[0].position;
    const engine::Vector3 expected = rect->transform()->InverseTransformPoint(world);
    const auto& v = Mesh().vertices();
    ASSERT_EQ(v.size(), 4u);
    // Vertices 0 and 2 are opposite corners, so their mean is the quad's centre whatever its size
    // on screen.
    EXPECT_NEAR((v[0].position.x + v[2].position.x) * 0.5f, expected.x, 1e-3f);
    EXPECT_NEAR((v[0].position.y + v[2].position.y) * 0.5f, expected.y, 1e-3f);
}

TEST_F(UIParticleTest, AdvancesTheSystemByTheRealTimeWhenItAsksForUnscaledTime) {
    system->Emit(1);
    engine::Time::timeScale = 0.0f;
    // Two frames of half a second make one second of real time, during which the scaled time
    // stands still.
    Frames(2, 0.5f);
    EXPECT_FLOAT_EQ(system->GetParticles()[0].remainingLifetime, 2.0f) << "stopped time ages nothing";
    system->main.useUnscaledTime = true;
    Frames(2, 0.5f);
    // The same second now counts in full: 2.0 of lifetime minus 1.0 leaves 1.0.
    EXPECT_NEAR(system->GetParticles()[0].remainingLifetime, 1.0f, 1e-4f);
    // The time scale is static and would stay at 0 for whichever test runs next in this process.
    engine::Time::timeScale = 1.0f;
}

TEST_F(UIParticleTest, ReplayStartsTheEffectAndItsChildrenOver) {
    engine::RectTransform* child = Element("Trail", rect->gameObject());
    auto* trail = child->gameObject()->AddComponent<engine::ParticleSystem>();
    trail->main.playOnAwake = false;
    trail->emission.rateOverTime = 0.0f;
    // A burst of 2 at time 0 marks a fresh start. The 4 and 1 particles emitted below differ from
    // it, so a count of 2 cannot be left over from before the replay.
    for (engine::ParticleSystem* s : {system, trail}) s->emission.bursts = {engine::ParticleBurst{0.0f, 2}};
    system->Emit(4);
    trail->Emit(1);
    graphic->Replay();
    // No frame has run since Replay, so the burst must have been emitted within the call itself.
    EXPECT_EQ(system->particleCount(), 2) << "the old particles are gone, the start's burst is there";
    EXPECT_EQ(trail->particleCount(), 2);
    EXPECT_TRUE(system->isEmitting());
    EXPECT_TRUE(trail->isEmitting());
    Frames(1);
    // The child has no particle graphic of its own, so one frame's ageing of 0.0625 s shows that
    // the parent's graphic advances it.
    EXPECT_NEAR(trail->GetParticles()[0].remainingLifetime, trail->main.startLifetime - 0.0625f, 1e-4f)
        << "the children advance with the graphic";
}

}  // namespace
}  // namespace shell::test
