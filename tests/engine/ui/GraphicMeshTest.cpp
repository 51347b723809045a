// Interface meshes: what a graphic builds, what its effects change, and when it is built again.
#include <functional>

#include "UiTestSupport.h"
#include "engine/ui/FillGeometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshEffect.h"

namespace engine::test {
namespace {

// Darkens every vertex by half; counts its calls.
class HalfDark final : public BaseMeshEffect {
    // Makes the type known to the engine, so that the test can add it to an object as a component.
    ENGINE_TYPE(HalfDark)
public:
    float strength = 0.5f;
    int calls = 0;
    void ModifyMesh(VertexHelper& mesh) override {
        ++calls;
        UIVertex v;
        for (int i = 0; i < mesh.currentVertCount(); ++i) {
            mesh.PopulateUIVertex(v, i);
            // The cast drops the fraction, so a full red of 255 at strength 0.5 gives 127.5 and is
            // stored as 127.
            v.color.r = static_cast<std::uint8_t>(v.color.r * strength);
            // v is a separate vertex filled by PopulateUIVertex, so without this write the change
            // would not reach the mesh.
            mesh.SetUIVertex(v, i);
        }
    }
    // Hands strength to the visitor under its name; calls, which goes up on every run of the
    // effect, is not handed over.
    void Fields(FieldVisitor& v) override { v("strength", strength); }
};

class GraphicMeshTest : public UiTest {
protected:
    // The pivot sits at the origin of the element's own space, so it decides the expected corners:
    // the default gives -50 to 50 across and -25 to 25 up, while a pivot of (0, 0) gives 0 to 100
    // and 0 to 50.
    Image* Picture(Vector2 pivot = Vector2(0.5f, 0.5f), Vector2 size = Vector2(100, 50)) {
        RectTransform* rect = Element("Picture", nullptr, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), pivot, size);
        return rect->gameObject()->AddComponent<Image>();
    }
};

TEST_F(GraphicMeshTest, APlainImageIsOneQuadOverItsRectangleInItsColour) {
    Image* image = Picture(Vector2(0, 0));
    image->color = Color(1, 0, 0, 1);
    const VertexHelper* mesh = image->UpdateMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->currentVertCount(), 4);
    // Corners run counter-clockwise from the lower left, and positions and uvs share that order.
    // The two triangles 0-1-2 and 2-3-0 meet along the diagonal from 0 to 2.
    const Vector2 corners[4] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(Vector2(mesh->vertices()[i].position.x, mesh->vertices()[i].position.y), corners[i]);
        ExpectNear(mesh->vertices()[i].uv0, uvs[i]);
        EXPECT_EQ(mesh->vertices()[i].color, Color32(255, 0, 0, 255));
    }
    EXPECT_EQ(mesh->indices(), (VertexHelper::IndexList{0, 1, 2, 2, 3, 0}));
}

TEST_F(GraphicMeshTest, AFilledImageIsItsFillsTrianglesAndAKeptAspectIsCentred) {
    Image* image = Picture();
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->SetFillAmount(0.5f);
    const VertexHelper* mesh = image->UpdateMesh();
    // The expected triangles come from BuildFill itself, given the image's own rectangle and the
    // whole 0 to 1 uv range, so this checks that the image passes its settings on, not the shape
    // of the fill.
    const auto fill = BuildFill(Rect(-50, -25, 100, 50), Rect(0, 0, 1, 1), Image::FillMethod::Horizontal, 0, true, 0.5f);
    ASSERT_EQ(mesh->currentVertCount(), static_cast<int>(fill.size()));
    for (size_t i = 0; i < fill.size(); ++i) ExpectNear(Vector2(mesh->vertices()[i].position.x, mesh->vertices()[i].position.y), fill[i].position);
    // A fill has one index for each vertex, unlike the plain quad, which draws 6 indices from 4
    // shared vertices.
    EXPECT_EQ(mesh->currentIndexCount(), static_cast<int>(fill.size()));

    Sprite square;
    square.size = Vector2(10, 10);
    image->type = Image::Type::Simple;
    image->sprite = &square;
    image->preserveAspect = true;
    mesh = image->UpdateMesh();
    // A 1:1 picture in a 100 x 50 rectangle is limited by the height, so it becomes 50 x 50 around
    // the centre.
    ExpectNear(Vector2(mesh->vertices()[0].position.x, mesh->vertices()[0].position.y), Vector2(-25, -25));
    ExpectNear(Vector2(mesh->vertices()[2].position.x, mesh->vertices()[2].position.y), Vector2(25, 25));
    // The image still points at the same sprite, so comparing pointers would miss this change. At
    // 2:1 the picture fills the whole 100 x 50 again.
    square.size = Vector2(20, 10);  // the picture itself changed
    mesh = image->UpdateMesh();
    ExpectNear(Vector2(mesh->vertices()[0].position.x, mesh->vertices()[0].position.y), Vector2(-50, -25));
}

TEST_F(GraphicMeshTest, TheMeshIsBuiltAgainOnlyWhenSomethingItIsMadeFromChanged) {
    Image* image = Picture();
    auto* effect = image->gameObject()->AddComponent<HalfDark>();
    // Reading the colour goes through UpdateMesh, so one call both triggers a needed rebuild and
    // returns its result.
    auto red = [&] { return image->UpdateMesh()->vertices()[0].color.r; };
    EXPECT_EQ(red(), 127) << "255 darkened by the effect";
    const int builds = image->meshBuilds();
    image->UpdateMesh();
    EXPECT_EQ(image->meshBuilds(), builds) << "nothing changed";

    // The changes add up in order. Red 0.5 becomes 128 and the effect halves it to 64; strength 1
    // then gives 128. The later rows leave red at 128, so there the build count alone shows that a
    // rebuild took place.
    const struct {
        const char* what;
        std::function<void()> change;
        int red;
    } changes[] = {
        {"a colour set directly", [&] { image->color = Color(0.5f, 1, 1, 1); }, 64},
        {"an effect's field set directly", [&] { effect->strength = 1.0f; }, 128},
        {"the effect turned off", [&] { effect->SetEnabled(false); }, 128},
        {"the rectangle resized", [&] { image->rectTransform()->SetSizeDelta(Vector2(10, 10)); }, 128},
        {"marked dirty", [&] { image->SetVerticesDirty(); }, 128},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Taken before the change, so a rebuild started by the change itself would count as well
        // as one started by red().
        const int before = image->meshBuilds();
        c.change();
        EXPECT_EQ(red(), c.red);
        EXPECT_EQ(image->meshBuilds(), before + 1);
    }
}

}  // namespace
}  // namespace engine::test
