// What the renderer is asked to draw for a scene.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerFile.h"
#include "engine/core/Time.h"
#include "engine/look/MeshRenderer.h"
#include "engine/loop/Runtime.h"
#include "engine/render/SceneGather.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "engine/view/Screen.h"

namespace engine {
namespace {

// Sets up a scene with one camera and compares the DrawList gathered from it with what the scene
// holds. Shapes and interface elements come from small helpers, and Find looks the results up by
// object name. Time is left alone here; the two tests about movement advance it themselves and
// rely on the SceneGather being kept from one frame to the next.
class SceneGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        Screen::SetResolution(540, 960, false);
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition(Vector3(0, 10, -10));
        eye->transform()->SetRotation(Quaternion::Euler(45, 0, 0));
        camera = eye->AddComponent<Camera>();
    }
    // Runs before the members are destroyed, so the runtime is reset while the materials in the
    // vector still exist.
    void TearDown() override {
        ResetRuntime();
        Screen::ResetToDefaults();
    }
    // Makes a root object at the origin with its own material. Tests then move, scale or parent it
    // through the returned renderer.
    MeshRenderer* Shape(const std::string& name, PrimitiveType type, Color color = Color::white) {
        GameObject* object = GameObject::Create(name);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->primitive = type;
        materials.push_back(std::make_unique<Material>());
        materials.back()->color = color;
        // The renderer gets a raw pointer. The vector owns the material through a unique_ptr, so
        // adding further shapes does not move it.
        renderer->SetSharedMaterial(materials.back().get());
        return renderer;
    }
    // Serves both for canvases, which pass no parent, and for what lies on them. The anchored
    // position of zero leaves the element at its anchor, so a test can predict where it ends up.
    RectTransform* Element(const std::string& name, GameObject* parent, Vector2 size) {
        GameObject* object = GameObject::Create(name);
        if (parent) object->transform()->SetParent(parent->transform(), false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(Vector2::zero);
        return rect;
    }
    Canvas* CanvasOf(RenderMode mode) {
        RectTransform* rect = Element("Canvas", nullptr, Vector2(200, 100));
        auto* canvas = rect->gameObject()->AddComponent<Canvas>();
        canvas->renderMode = mode;
        return canvas;
    }
    // Each call fills a new list but goes through the same SceneGather, so movement between two
    // calls can be seen.
    DrawList Gather() {
        DrawList list;
        gather.Gather(camera, list);
        return list;
    }
    // Returns the first item whose object has the name, or null if there is none. The pointer
    // leads into the given vector and is good only until that list is changed or assigned again.
    static const MeshItem* Find(const std::vector<MeshItem>& items, const std::string& name) {
        for (const MeshItem& item : items)
            if (item.object && item.object->name == name) return &item;
        return nullptr;
    }

    Camera* camera = nullptr;
    SceneGather gather;
    std::vector<std::unique_ptr<Material>> materials;
};

TEST_F(SceneGatherTest, OnlyThePlanesUnderTheFloorsObjectAreRoomFloors) {
    GameObject* floors = GameObject::Create("Floors");
    for (const char* name : {"WardFloor", "Step"}) {
        // Both shapes hang under Floors and differ only in their primitive, so the flag cannot
        // come from the parent alone. Grass below is the reverse: a plane, but without that
        // parent.
        MeshRenderer* shape = Shape(name, std::string(name) == "Step" ? PrimitiveType::Box : PrimitiveType::Plane);
        shape->transform()->SetParent(floors->transform(), false);
        shape->transform()->SetLocalScale(Vector3(4, 1, 4));
    }
    Shape("Grass", PrimitiveType::Plane)->transform()->SetLocalScale(Vector3(20, 1, 20));
    const DrawList list = Gather();
    const MeshItem* ward = Find(list.opaque, "WardFloor");
    // Checked before the pointers are followed, since Find gives null for a shape that was not
    // drawn.
    ASSERT_TRUE(ward && Find(list.opaque, "Step") && Find(list.opaque, "Grass"));
    EXPECT_TRUE(ward->floor);
    EXPECT_FALSE(Find(list.opaque, "Step")->floor) << "a box is no floor";
    EXPECT_FALSE(Find(list.opaque, "Grass")->floor) << "the ground outside is no room's floor";
}

TEST_F(SceneGatherTest, ShapesOfActiveEnabledRenderersWithTheirColour) {
    Shape("Floor", PrimitiveType::Plane, Color(0.5f, 0.6f, 0.7f, 1.0f))->transform()->SetLocalScale(Vector3(10, 1, 10));
    // Two ways to hide a shape: here the whole object is inactive, on the next line only its
    // renderer is disabled.
    Shape("Hidden", PrimitiveType::Box)->gameObject()->SetActive(false);
    Shape("Off", PrimitiveType::Box)->SetEnabled(false);
    // An alpha below 1 moves the shape from the solid list to the transparent one, so it is looked
    // for in both.
    Shape("Glass", PrimitiveType::Box, Color(1, 1, 1, 0.5f));
    MeshRenderer* plain = Shape("Plain", PrimitiveType::Sphere);
    // Without a material there is no colour to take, so the shape has to fall back to the default
    // grey.
    plain->SetSharedMaterial(nullptr);
    plain->center = Vector3(0, 2, 0);

    const DrawList list = Gather();
    ASSERT_NE(Find(list.opaque, "Floor"), nullptr);
    EXPECT_FLOAT_EQ(Find(list.opaque, "Floor")->color.b, 0.7f);
    EXPECT_FLOAT_EQ(Find(list.opaque, "Floor")->model.lossyScale().x, 10.0f);
    EXPECT_EQ(Find(list.opaque, "Hidden"), nullptr);
    EXPECT_EQ(Find(list.opaque, "Off"), nullptr);
    EXPECT_EQ(Find(list.opaque, "Glass"), nullptr);
    EXPECT_NE(Find(list.transparent, "Glass"), nullptr);
    ASSERT_NE(Find(list.opaque, "Plain"), nullptr);
    EXPECT_FLOAT_EQ(Find(list.opaque, "Plain")->color.r, SceneGather::kDefaultGrey);
    // The object stands at the origin, so the height of 2 can only come from the renderer's
    // centre.
    EXPECT_FLOAT_EQ(Find(list.opaque, "Plain")->model.GetPosition().y, 2.0f) << "the centre offset counts";
}

TEST_F(SceneGatherTest, SolidShapesComeNearToFarWithTheFloorTilesLast) {
    // The shapes are created in exactly the reverse of the expected order, so creation order
    // cannot pass for sorting.
    Shape("Grass", PrimitiveType::Plane)->transform()->SetPosition(Vector3(0, -0.05f, 0));
    Shape("Floor", PrimitiveType::Plane)->transform()->SetPosition(Vector3(0, 0, 0));
    Shape("Far", PrimitiveType::Box)->transform()->SetPosition(Vector3(0, 0, 20));
    Shape("Near", PrimitiveType::Box)->transform()->SetPosition(Vector3(0, 0, -5));
    const DrawList list = Gather();
    std::vector<std::string> order;
    for (const MeshItem& item : list.opaque) order.push_back(item.object->name);
    // From the camera at (0, 10, -10), Near is about 11 units away, Floor 14 and Far 32. Sorting
    // by distance alone would put Floor between the two boxes; it comes after them because planes
    // go last. Drawing near shapes first lets the depth test skip what they cover.
    EXPECT_EQ(order, (std::vector<std::string>{"Near", "Far", "Floor", "Grass"}));
}

TEST_F(SceneGatherTest, BanknotesWithoutARendererAreGreenSlabsOfTheirScale) {
    GameObject* bill = GameObject::Create("Money");
    bill->tag = "Money";
    // With no renderer to give a size, the object's scale is the size of the slab itself.
    bill->transform()->SetLocalScale(Vector3(0.5f, 0.05f, 0.25f));
    MeshRenderer* drawn = Shape("DrawnMoney", PrimitiveType::Box, Color::yellow);
    drawn->gameObject()->tag = "Money";

    const DrawList list = Gather();
    const MeshItem* slab = Find(list.opaque, "Money");
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->primitive, PrimitiveType::Box);
    EXPECT_FLOAT_EQ(slab->color.g, SceneGather::kMoneyGreen.g);
    EXPECT_NEAR(slab->model.lossyScale().y, 0.05f, 1e-6f);
    int drawnCount = 0;
    // Compares the object rather than the name. A count of 2 would mean that the note was drawn by
    // its renderer and got a green slab as well.
    for (const MeshItem& item : list.opaque) drawnCount += item.object == drawn->gameObject();
    EXPECT_EQ(drawnCount, 1) << "a banknote with its own renderer is drawn as it is";
}

TEST_F(SceneGatherTest, InterfaceElementsFollowTheirCanvasAndGroups) {
    // Created before the canvas with order -1 yet expected after it, so the sorting order decides
    // and not the order of creation.
    Canvas* hud = CanvasOf(RenderMode::ScreenSpaceOverlay);
    hud->sortingOrder = 5;
    RectTransform* money = Element("MoneyText", hud->gameObject(), Vector2(100, 40));
    auto* text = money->gameObject()->AddComponent<Text>();
    text->text = "150";
    RectTransform* panel = Element("Panel", hud->gameObject(), Vector2(50, 50));
    // The group's opacity multiplies into the image's own alpha, which is why the element is
    // expected to come out at 0.5.
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* image = panel->gameObject()->AddComponent<Image>();
    image->type = Image::Type::Filled;
    image->SetFillAmount(0.3f);
    // An alpha of 0 shows nothing, so the element should not reach the list at all, unlike the
    // half-transparent panel.
    Element("Blank", hud->gameObject(), Vector2(10, 10))->gameObject()->AddComponent<Image>()->color.a = 0.0f;

    Canvas* back = CanvasOf(RenderMode::ScreenSpaceOverlay);
    back->sortingOrder = -1;
    Element("Backdrop", back->gameObject(), Vector2(10, 10))->gameObject()->AddComponent<Image>();

    Canvas* gauge = CanvasOf(RenderMode::WorldSpace);
    gauge->transform()->SetPosition(Vector3(0, 0.1f, 3));
    Element("Fill", gauge->gameObject(), Vector2(1, 1))->gameObject()->AddComponent<Image>();

    DrawList list = Gather();
    ASSERT_EQ(list.screenCanvases.size(), 2u);
    EXPECT_EQ(list.screenCanvases[0].sortingOrder, -1) << "lowest sorting order first";
    const CanvasDraw& top = list.screenCanvases[1];
    // Three elements lie on this canvas and two remain. They keep the order in which they were
    // added, with the text before the panel.
    ASSERT_EQ(top.elements.size(), 2u) << "the invisible image is left out";
    EXPECT_EQ(top.elements[0].kind, UiElement::Kind::Text);
    EXPECT_EQ(top.elements[0].text, "150");
    EXPECT_FLOAT_EQ(top.elements[0].rect.width, 100.0f);
    // An overlay canvas centres itself on the screen in pixels.
    EXPECT_NEAR(top.elements[0].toCanvasSpace.GetPosition().x, 270.0f, 1e-3f);
    EXPECT_FLOAT_EQ(top.elements[1].color.a, 0.5f) << "the group's opacity";
    EXPECT_FLOAT_EQ(top.elements[1].fillAmount, 0.3f);
    ASSERT_EQ(list.worldCanvases.size(), 1u);
    // A world canvas keeps its place in the scene, so the element sits at the canvas's z of 3
    // instead of at a pixel position.
    EXPECT_NEAR(list.worldCanvases[0].elements[0].toCanvasSpace.GetPosition().z, 3.0f, 1e-4f);

    // One canvas goes through its component and the other through its object; both ways must take
    // the elements with them. Only the backdrop's canvas is left.
    hud->SetEnabled(false);
    gauge->gameObject()->SetActive(false);
    list = Gather();
    ASSERT_EQ(list.screenCanvases.size(), 1u) << "a disabled canvas hides its elements";
    EXPECT_TRUE(list.worldCanvases.empty());
}

// A graphic of its own kind: a mesh of one triangle over a picture it names.
class Triangle final : public Graphic {
    ENGINE_TYPE(Triangle)
public:
    // Names the picture the mesh is drawn with; the gathered element has to carry the same name.
    std::string mainTexture() const override { return "Pictures/Spark"; }

protected:
    // The rectangle is ignored, so the corners are the same whatever the element's size. Three
    // vertices and the indices 0, 1, 2 are what the test expects to find again in the element.
    void OnPopulateMesh(VertexHelper& mesh, const Rect&) override {
        mesh.AddVert(Vector3(0, 0, 0), Color32(255, 0, 0, 255), Vector2(0, 0));
        mesh.AddVert(Vector3(10, 0, 0), Color32(255, 0, 0, 255), Vector2(1, 0));
        mesh.AddVert(Vector3(0, 10, 0), Color32(255, 0, 0, 255), Vector2(0, 1));
        mesh.AddTriangle(0, 1, 2);
    }
};

TEST_F(SceneGatherTest, LabelsCarryTheirFontMaterialAndOtherGraphicsTheirMeshAndPicture) {
    Canvas* hud = CanvasOf(RenderMode::ScreenSpaceOverlay);
    auto* plain = Element("Plain", hud->gameObject(), Vector2(100, 40))->gameObject()->AddComponent<Text>();
    plain->text = "plain";
    auto* tinted = Element("Tinted", hud->gameObject(), Vector2(100, 40))->gameObject()->AddComponent<Text>();
    tinted->text = "tinted";
    // Lives on the stack and is only referred to by the label, so it has to outlast the Gather
    // call below.
    Material gold;
    gold.color = Color(1.0f, 0.8f, 0.2f, 0.5f);
    tinted->fontMaterial = Ref<Material>(&gold);
    Element("Shape", hud->gameObject(), Vector2(10, 10))->gameObject()->AddComponent<Triangle>();

    const DrawList list = Gather();
    ASSERT_EQ(list.screenCanvases.size(), 1u);
    const std::vector<UiElement>& e = list.screenCanvases[0].elements;
    ASSERT_EQ(e.size(), 3u) << "a graphic of another kind is drawn too";
    // White is the neutral tint: multiplying by it leaves a colour as it was.
    EXPECT_EQ(e[0].fontTint, Color::white) << "no material: the label's own colour";
    EXPECT_EQ(e[1].fontTint, gold.color);
    EXPECT_EQ(e[2].kind, UiElement::Kind::Image);
    EXPECT_EQ(e[2].texture, "Pictures/Spark");
    EXPECT_EQ(e[2].vertices.size(), 3u);
    EXPECT_EQ(e[2].indices, std::vector<int>({0, 1, 2}));
}

// Builds a controller with a single looping state. The name is pasted into the JSON as it is, so
// it must not contain quotes or backslashes. The caller owns the result and has to keep it while
// an Animator refers to it.
std::unique_ptr<AnimatorController> Controller(const std::string& state) {
    return ParseControllerText(R"({"layers": [{"states": [{"name": ")" + state + R"(", "length": 1, "loop": true}]}]})",
                               "test controller");
}

TEST_F(SceneGatherTest, CharactersTakeThePoseOfTheirAnimationState) {
    auto lying = Controller("Lying");
    GameObject* patient = GameObject::Create("Patient");
    patient->transform()->SetPosition(Vector3(2, 0.6f, 0));
    auto* animator = patient->AddComponent<Animator>();
    animator->runtimeAnimatorController = Ref<AnimatorController>(lying.get());
    MeshRenderer* body = Shape("Body", PrimitiveType::Capsule);
    // The size of 0.6 across matters for the height checked below: lying down, half of it is what
    // separates the body's middle from the level it rests on.
    body->size = Vector3(0.6f, 1.8f, 0.6f);
    body->center = Vector3(0, 0.9f, 0);
    body->transform()->SetParent(patient->transform(), false);
    // Evaluated with zero seconds, so the state is taken up without any time passing.
    animator->Evaluate(0.0f);

    const DrawList list = Gather();
    const MeshItem* drawn = Find(list.opaque, "Body");
    ASSERT_NE(drawn, nullptr);
    // The up direction through the model matrix is the capsule's long axis. Normalizing removes
    // the length of 1.8, so the y below is purely a measure of tilt.
    const Vector3 axis = drawn->model.MultiplyVector(Vector3::up).normalized();
    EXPECT_LT(std::fabs(axis.y), 0.01f) << "the body lies flat";
    EXPECT_NEAR(drawn->model.GetPosition().x, 2.0f, 1e-4f);
    // Standing, the middle would be at 0.6 + 0.9 = 1.5. Lying, it is half the thickness above the
    // patient's origin, 0.6 + 0.3 = 0.9.
    EXPECT_NEAR(drawn->model.GetPosition().y, 0.6f + 0.3f, 1e-3f) << "resting on its origin's level";
    EXPECT_TRUE(list.shadows.empty()) << "a lying character casts no standing shadow";
    // The pose goes into the drawn matrix only; writing it back to the transform would add it
    // again in each further frame.
    EXPECT_EQ(patient->transform()->position(), Vector3(2, 0.6f, 0)) << "the scene object itself is untouched";
}

TEST_F(SceneGatherTest, ACharacterThatMovesWalksAndOneThatStopsStands) {
    auto idle = Controller("Idle");
    GameObject* doctor = GameObject::Create("Doctor");
    auto* animator = doctor->AddComponent<Animator>();
    animator->runtimeAnimatorController = Ref<AnimatorController>(idle.get());
    MeshRenderer* body = Shape("Body", PrimitiveType::Capsule);
    body->transform()->SetParent(doctor->transform(), false);
    body->size = Vector3(0.6f, 1.8f, 0.6f);
    body->center = Vector3(0, 0.9f, 0);

    // One frame of 0.1 seconds with the doctor at the given x. The controller stays in Idle
    // throughout, so walking can only be recognised from the change of position.
    auto frame = [&](float x) {
        Time::frameCount += 1;
        Time::deltaTime = 0.1f;
        doctor->transform()->SetPosition(Vector3(x, 0, 0));
        return Gather();
    };
    DrawList list = frame(0.0f);
    ASSERT_EQ(list.shadows.size(), 1u);
    // Copied out of the list, because the list is assigned again in the loop below.
    const Matrix4x4 standing = Find(list.opaque, "Body")->model;
    for (int i = 1; i <= 6; ++i) list = frame(0.3f * i);  // 3 units per second
    const Matrix4x4 walking = Find(list.opaque, "Body")->model;
    EXPECT_GT(std::fabs(walking.MultiplyVector(Vector3::up).z - standing.MultiplyVector(Vector3::up).z), 0.01f)
        << "walking leans";
    // The last walking step ended at 0.3 * 6 = 1.8, so holding 1.8 is a true stop without a jump.
    // Three seconds leave time for the lean to fade out.
    for (int i = 0; i < 30; ++i) list = frame(1.8f);
    const Matrix4x4 stopped = Find(list.opaque, "Body")->model;
    EXPECT_NEAR(stopped.MultiplyVector(Vector3::up).z, 0.0f, 1e-4f) << "stopped: upright again";
}

TEST_F(SceneGatherTest, ACharacterCarriedByAnotherKeepsItsOwnPose) {
    auto push = Controller("PushBed"), lying = Controller("Lying");
    GameObject* nurse = GameObject::Create("Nurse");
    nurse->AddComponent<Animator>()->runtimeAnimatorController = Ref<AnimatorController>(push.get());
    MeshRenderer* uniform = Shape("Uniform", PrimitiveType::Capsule);
    uniform->transform()->SetParent(nurse->transform(), false);
    uniform->size = Vector3(0.5f, 1.7f, 0.5f);
    uniform->center = Vector3(0, 0.85f, 0);
    GameObject* patient = GameObject::Create("Patient");
    // The patient is a child of the nurse but has an Animator of its own, which makes it a
    // separate character: it follows the nurse's position, not her lean.
    patient->transform()->SetParent(nurse->transform(), false);
    patient->transform()->SetLocalPosition(Vector3(0, 0.66f, 0.95f));
    patient->AddComponent<Animator>()->runtimeAnimatorController = Ref<AnimatorController>(lying.get());
    MeshRenderer* body = Shape("Body", PrimitiveType::Capsule);
    body->transform()->SetParent(patient->transform(), false);
    body->size = Vector3(0.6f, 1.8f, 0.6f);
    body->center = Vector3(0, 0.9f, 0);

    DrawList list;
    for (int i = 0; i <= 6; ++i) {
        Time::frameCount += 1;
        Time::deltaTime = 0.1f;
        // Moves only the nurse, 0.3 units per 0.1 seconds; the patient is carried along as her
        // child.
        nurse->transform()->SetPosition(Vector3(0, 0, 0.3f * i));
        list = Gather();
    }
    // Proves first that the nurse really leans; without that, the flat patient below would show
    // nothing about the two poses being kept apart.
    const Vector3 nurseUp = Find(list.opaque, "Uniform")->model.MultiplyVector(Vector3::up).normalized();
    EXPECT_GT(std::fabs(nurseUp.z), 0.01f) << "the nurse walks";
    const Vector3 patientAxis = Find(list.opaque, "Body")->model.MultiplyVector(Vector3::up).normalized();
    EXPECT_LT(std::fabs(patientAxis.y), 0.01f) << "the patient lies flat, not tilted by the nurse's walk";
    ASSERT_EQ(list.shadows.size(), 1u) << "only the standing nurse casts a shadow";
}

TEST_F(SceneGatherTest, ParticlesLandInTheWorld) {
    GameObject* effect = GameObject::Create("Heal");
    effect->transform()->SetPosition(Vector3(1, 2, 3));
    auto* particles = effect->AddComponent<ParticleSystem>();
    // Without this the system could start by itself and add particles to the three that are
    // emitted by hand.
    particles->main.playOnAwake = false;
    // In local space the particles' positions are relative to the effect, so the gathering has to
    // bring them into the world. With radius and speed at zero they sit on the effect's origin,
    // and the expected place is simply its position.
    particles->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    particles->shape.radius = 0.0f;
    particles->main.startSpeed = 0.0f;
    particles->Emit(3);
    const DrawList list = Gather();
    ASSERT_EQ(list.particles.size(), 3u);
    EXPECT_NEAR(Vector3::Distance(list.particles[0].position, Vector3(1, 2, 3)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
