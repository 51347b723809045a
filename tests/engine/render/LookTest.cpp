// The renderer's own look: people built from parts, the dressing it adds to the scene, and the palette
// pictures the people are coloured with.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/ControllerFile.h"
#include "engine/core/Time.h"
#include "engine/loop/Runtime.h"
#include "engine/look/MeshRenderer.h"
#include "engine/render/BuiltinImages.h"
#include "engine/render/Dressing.h"
#include "engine/render/FigureShapes.h"
#include "engine/render/SceneGather.h"
#include "engine/render/Skeleton.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/Screen.h"
#include "tests/CaseNames.h"

namespace engine {
namespace {

// Builds a small scene by hand and turns it into a DrawList that the tests inspect. The tests play
// the part of the frame loop: they move Time on themselves and call Gather once per frame. One
// SceneGather lives as long as the test, so a later frame can be judged against an earlier one,
// which the pops, the confetti and the flashing lights depend on.
class LookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        Screen::SetResolution(540, 960, false);
        GameObject* eye = GameObject::Create("Main Camera");
        eye->transform()->SetPosition(Vector3(0, 10, -10));
        // Ten units up, ten units back and a pitch of 45 degrees put the middle of the view on the
        // floor at the origin, so shapes placed around the origin are in the picture.
        eye->transform()->SetRotation(Quaternion::Euler(45, 0, 0));
        camera = eye->AddComponent<Camera>();
        // Time is static and no loop runs here to advance it, so it gets known start values. Tests
        // that span several frames raise frameCount and time by hand before each Gather.
        Time::frameCount = 1;
        Time::deltaTime = 0.1f;
        Time::time = 0.0f;
    }
    // gtest calls this before it destroys the fixture's members, so the runtime is reset while the
    // materials and the controller that the scene refers to still exist.
    void TearDown() override {
        ResetRuntime();
        Screen::ResetToDefaults();
    }
    // Makes one object with one renderer. The position is local to the parent; with a null parent
    // the object stays a root and the position is its place in the world.
    MeshRenderer* Shape(const std::string& name, PrimitiveType type, const Vector3& at, const Vector3& size, const Color& color,
                        const std::string& material, GameObject* parent) {
        GameObject* object = GameObject::Create(name);
        if (parent) object->transform()->SetParent(parent->transform(), false);
        object->transform()->SetLocalPosition(at);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->primitive = type;
        renderer->size = size;
        // The renderer is given a raw pointer, so the fixture keeps the material. Holding it
        // through a unique_ptr means its address stays the same when the vector grows.
        materials.push_back(std::make_unique<Material>());
        materials.back()->color = color;
        materials.back()->name = material;
        renderer->SetSharedMaterial(materials.back().get());
        return renderer;
    }
    // A person as the scene's templates make one: a gown capsule, a head and hair spheres.
    GameObject* Person(const std::string& gown) {
        GameObject* person = GameObject::Create("Patient");
        person->AddComponent<Animator>()->runtimeAnimatorController = Ref<AnimatorController>(idle.get());
        Shape("Body", PrimitiveType::Capsule, Vector3(0, 0.78f, 0), Vector3(0.55f, 1.15f, 0.42f), Color(0.6f, 0.8f, 0.6f), gown, person);
        Shape("Head", PrimitiveType::Sphere, Vector3(0, 1.55f, 0), Vector3(0.36f, 0.36f, 0.36f), Color(0.95f, 0.76f, 0.49f), "Skin", person);
        Shape("Hair", PrimitiveType::Sphere, Vector3(0, 1.66f, 0), Vector3(0.37f, 0.2f, 0.37f), Color(0.3f, 0.2f, 0.1f), "Hair", person);
        return person;
    }
    // The list is new on each call but the SceneGather is not: what it remembers from the previous
    // call shapes the result, so an extra call inside a test counts as an extra look at the scene.
    DrawList Gather() {
        DrawList list;
        gather.Gather(camera, list);
        return list;
    }
    // A shape index of zero or more marks a figure part, a negative one a plain primitive; the
    // flag picks which of the two is counted. Items without an object are skipped before their
    // name is read.
    static int Count(const DrawList& list, const std::string& name, bool shapes) {
        int n = 0;
        for (const MeshItem& item : list.opaque) n += item.object && item.object->name == name && (item.shape >= 0) == shapes;
        return n;
    }

    // One layer with one looping state is enough for an Animator to have something to play. The
    // fixture owns the controller, and the Animators refer to it through get().
    std::unique_ptr<AnimatorController> idle =
        ParseControllerText(R"({"layers": [{"states": [{"name": "Idle", "length": 1, "loop": true}]}]})", "test controller");
    Camera* camera = nullptr;
    SceneGather gather;
    std::vector<std::unique_ptr<Material>> materials;
};

TEST_F(LookTest, APersonOfPlainShapesIsDrawnFromPartsInItsColours) {
    Person("GownStomachache");
    const DrawList list = Gather();
    // The three counts are added up, so a single plain primitive left over from any of the three
    // objects makes the sum nonzero.
    EXPECT_EQ(Count(list, "Body", false) + Count(list, "Head", false) + Count(list, "Hair", false), 0)
        << "the capsule and spheres are replaced";
    EXPECT_EQ(Count(list, "Body", true), 5) << "torso, two arms, two legs";
    for (const MeshItem& item : list.opaque) {
        if (item.shape < 0) continue;
        // The palette's name spells its colours in hex, each channel times 255 and rounded. The
        // skin (0.95, 0.76, 0.49) gives 242, 194 and 125, which is f2c27d; cutting off 193.8
        // instead of rounding it would give c1 in the middle. The gown (0.6, 0.8, 0.6) gives 153,
        // 204, 153, which is 99cc99.
        EXPECT_NE(item.texture.find("f2c27d"), std::string::npos) << "the head's skin is in the palette: " << item.texture;
        EXPECT_NE(item.texture.find("99cc99"), std::string::npos) << "and the gown's colour";
    }
    ASSERT_EQ(list.shadows.size(), 1u) << "a person casts one shadow";
}

TEST_F(LookTest, ABoxWhereALimbHangsTakesItsPlace) {
    // Where the box sits relative to the person's origin: at shoulder height out to the side for
    // an arm, lower and closer to the middle for a leg.
    struct Case {
        const char* name;
        Vector3 stump;
    };
    for (const Case& c : {Case{"arm", Vector3(0.36f, 1.2f, 0)}, Case{"leg", Vector3(0.14f, 0.55f, 0)}}) {
        // Both cases run inside one test body, so the scene has to be rebuilt for the second.
        // Otherwise the first person would still stand there and its Body parts would be counted
        // along with the new ones.
        ResetRuntime();
        SetUp();
        GameObject* person = Person("GownBloody");
        Shape("Stump", PrimitiveType::Box, c.stump, Vector3(0.2f, 0.2f, 0.2f), Color::white, "Bandage", person);
        const DrawList list = Gather();
        // A whole person has five Body parts, so one limb replaced by the box leaves four. The box
        // itself must still come out as a plain primitive, not as a figure part.
        EXPECT_EQ(Count(list, "Body", true), 4) << c.name << ": one limb less";
        EXPECT_EQ(Count(list, "Stump", false), 1) << c.name << ": the stump stays";
    }
}

// The counterpart to the whole person: there is an Animator and a Body capsule, but no Head among
// the children, so the capsule has to be drawn unchanged.
TEST_F(LookTest, ABodyWithoutAHeadStaysAsTheSceneHasIt) {
    GameObject* thing = GameObject::Create("Thing");
    thing->AddComponent<Animator>()->runtimeAnimatorController = Ref<AnimatorController>(idle.get());
    Shape("Body", PrimitiveType::Capsule, Vector3(0, 0.9f, 0), Vector3(0.6f, 1.8f, 0.6f), Color::white, "Plastic", thing);
    const DrawList list = Gather();
    EXPECT_EQ(Count(list, "Body", false), 1);
    EXPECT_EQ(Count(list, "Body", true), 0);
}

// The same state name can mean different things for a patient and for others: Walk is Limping with
// the flag set and None without it.
struct GestureCase {
    const char* state;
    bool patient;
    Gesture gesture;
};

class GestureNames : public ::testing::TestWithParam<GestureCase> {};

TEST_P(GestureNames, TheStateNameSaysWhatTheArmsDo) {
    EXPECT_EQ(GestureFromStateName(GetParam().state, GetParam().patient), GetParam().gesture);
}

INSTANTIATE_TEST_SUITE_P(States, GestureNames,
                         ::testing::Values(GestureCase{"BasicTreatment", false, Gesture::Writing},
                                           GestureCase{"PillTreatment", false, Gesture::Throwing},
                                           GestureCase{"ShotTreatment", false, Gesture::Injecting},
                                           GestureCase{"ElectricOutletTreatment", false, Gesture::Shocking},
                                           GestureCase{"CheerTreatment", false, Gesture::Cheering},
                                           GestureCase{"PushBed", false, Gesture::Pushing},
                                           GestureCase{"HealthyWalk", true, Gesture::Brisk},
                                           GestureCase{"Walk", true, Gesture::Limping},
                                           GestureCase{"Walk", false, Gesture::None},
                                           GestureCase{"Idle", true, Gesture::None}),
                         [](const ::testing::TestParamInfo<GestureCase>& info) {
                             // gtest needs a different name for each parameter of a suite. Walk
                             // and Idle-like states can occur for both kinds of character, so the
                             // suffix keeps Walk and WalkPatient apart.
                             return tests::CaseName(std::string(info.param.state) + (info.param.patient ? "Patient" : ""));
                         });

TEST(Skeleton, WalkingSwingsTheLegsAgainstEachOtherWiderWhenFaster) {
    SkeletonInput in;
    in.kind = PoseKind::Walking;
    // A quarter turn, about half of pi, is where a sine reaches its peak. At phase 0 a sine is
    // zero, and the sign checks below would have nothing to compare.
    in.walkPhase = 1.5708f;  // the widest point of the stride
    in.speed = 1.0f;
    const LimbAngles slow = PoseLimbs(in);
    in.speed = 3.0f;
    const LimbAngles fast = PoseLimbs(in);
    // A product below zero means the two angles have opposite signs, whichever leg happens to
    // lead.
    EXPECT_LT(slow.leftLeg.x * slow.rightLeg.x, 0.0f) << "one leg forward, the other back";
    EXPECT_LT(slow.leftArm.x * slow.leftLeg.x, 0.0f) << "an arm swings against its leg";
    EXPECT_GT(std::fabs(fast.rightLeg.x), std::fabs(slow.rightLeg.x) + 5.0f);
    // Phase and speed keep their walking values, so this also shows that the standing pose ignores
    // both.
    in.kind = PoseKind::Standing;
    EXPECT_EQ(PoseLimbs(in).rightLeg.x, 0.0f) << "standing: legs straight";
}

TEST(Skeleton, CheeringRaisesTheHandsAndPushingHoldsThemForward) {
    // Turns a unit vector pointing down by the arm's angles. Turning keeps the length at 1, so a y
    // above 0.8 means the hand is within about 37 degrees of straight up, and one below -0.95
    // within about 18 degrees of hanging straight.
    auto hand = [](Gesture g) {
        SkeletonInput in;
        in.gesture = g;
        // Where the right hand ends up, the arm hanging from its shoulder.
        return Matrix4x4::Rotate(Quaternion::Euler(PoseLimbs(in).rightArm)).MultiplyVector(Vector3::down);
    };
    EXPECT_GT(hand(Gesture::Cheering).y, 0.8f) << "up";
    const Vector3 push = hand(Gesture::Pushing);
    EXPECT_GT(push.z, 0.8f) << "forward";
    EXPECT_LT(hand(Gesture::None).y, -0.95f) << "hanging";
}

TEST(FigureShapes, EveryShapeFillsTheUnitBoxAndSamplesOnePaletteCellPerFace) {
    // Runs over the enum's values up to Count, so a shape added before Count is tested without a
    // change here.
    for (int s = 0; s < static_cast<int>(FigureShape::Count); ++s) {
        const MeshData mesh = BuildFigureShape(static_cast<FigureShape>(s));
        ASSERT_FALSE(mesh.indices.empty());
        // Starting from the opposite infinities lets the first vertex replace both bounds,
        // whatever its position.
        Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
        for (const MeshVertex& v : mesh.vertices) {
            lo = Vector3::Min(lo, Vector3(v.position[0], v.position[1], v.position[2]));
            hi = Vector3::Max(hi, Vector3(v.position[0], v.position[1], v.position[2]));
            // The middle of cell k lies at u = (k + 0.5) / kPaletteCells. For k = 2 the product is
            // 2.5, and taking off 0.5 leaves the whole number 2; a u on the border between cells
            // would leave a half and could blend two colours.
            const float cell = v.uv[0] * kPaletteCells - 0.5f;
            EXPECT_NEAR(cell, std::round(cell), 1e-4f) << "the middle of a cell";
        }
        EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
        EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
        // Outward faces: a face's normal points away from the shape's middle for the box-like torso.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
            const Vector3 pa(a.position[0], a.position[1], a.position[2]), pb(b.position[0], b.position[1], b.position[2]),
                pc(c.position[0], c.position[1], c.position[2]);
            const Vector3 n(a.normal[0], a.normal[1], a.normal[2]);
            // The cross product points to the side from which the corners run in the winding
            // order. A positive dot product with the stored normal means winding and lighting
            // agree on which side is the front.
            const Vector3 wound = Vector3::Cross(pb - pa, pc - pa);
            // Its length is twice the triangle's area. A triangle squeezed to a line or a point
            // has no direction to compare, so it is passed over.
            if (wound.magnitude() > 1e-7f) {
                EXPECT_GT(Vector3::Dot(wound, n), 0.0f) << "shape " << s << " triangle " << i / 3;
            }
        }
    }
}

TEST(BuiltinImages, APaletteIsARowOfCellsAndABadOneIsNone) {
    const auto palette = BuiltinImage("Builtin/Palette/ff0000-00ff80");
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->width, 8);
    // Four bytes per pixel, counted from the start of the first row: pixel 6 begins at byte 24.
    auto at = [&](int x) { return &palette->pixels[static_cast<size_t>(x) * 4]; };
    EXPECT_EQ(at(1)[0], 255);
    EXPECT_EQ(at(1)[1], 0);
    EXPECT_EQ(at(6)[1], 255);
    // The last two hex digits of 00ff80 are 80, which is 128.
    EXPECT_EQ(at(6)[2], 128);
    // In turn: no colour at all, too few digits, letters that are not hex digits, and a separator
    // other than the dash.
    for (const char* bad : {"Builtin/Palette/", "Builtin/Palette/ff00", "Builtin/Palette/gg0000", "Builtin/Palette/ff0000+00ff00"})
        EXPECT_FALSE(BuiltinImage(bad)) << bad;
}

TEST(Dressing, APopStartsFromNothingOvershootsAndSettles) {
    EXPECT_NEAR(SceneDressing::PopScale(0.0f), 0.0f, 1e-5f);
    float highest = 0.0f;
    // The peak is found by sampling every hundredth of a second. It must rise above full size to
    // be seen as a bounce, yet stay under 1.2.
    for (float t = 0.0f; t < SceneDressing::kPopSeconds; t += 0.01f) highest = std::max(highest, SceneDressing::PopScale(t));
    EXPECT_GT(highest, 1.05f);
    EXPECT_LT(highest, 1.2f);
    // Ending at exactly full size means there is no visible jump when the pop is over and the
    // plain scale takes over.
    EXPECT_NEAR(SceneDressing::PopScale(SceneDressing::kPopSeconds), 1.0f, 1e-5f);
}

TEST_F(LookTest, WhatIsUnlockedLaterPopsInWithConfettiWhatWasThereDoesNot) {
    GameObject* unlockables = GameObject::Create("Unlockables");
    auto bed = [&](const char* name) {
        return Shape(name, PrimitiveType::Box, Vector3::zero, Vector3::one, Color::white, "BedFrame", unlockables)->gameObject();
    };
    bed("Old");
    GameObject* later = bed("New");
    // Hidden before the first Gather, so that frame knows only the old bed as present and the new
    // one's later appearance counts as an unlock.
    later->SetActive(false);
    DrawList list = Gather();
    // With the new bed inactive, the old one is the only solid shape, so the front item is that
    // bed.
    EXPECT_FLOAT_EQ(list.opaque.front().model.lossyScale().x, 1.0f) << "there from the start: no pop";
    EXPECT_TRUE(list.particles.empty());

    later->SetActive(true);
    Time::frameCount += 1;
    Time::time += 0.1f;
    list = Gather();
    // Points into the current list's items, so it must not be used after the list is assigned
    // again further down.
    const MeshItem* popped = nullptr;
    for (const MeshItem& item : list.opaque)
        if (item.object == later) popped = &item;
    ASSERT_NE(popped, nullptr);
    EXPECT_LT(popped->model.lossyScale().x, 0.05f) << "starts from nothing";
    EXPECT_GT(list.particles.size(), 20u) << "a burst of confetti";
    // Thirty steps of 0.1 seconds give three seconds, time enough for both the pop and the
    // confetti to end.
    for (int i = 0; i < 30; ++i) {
        Time::frameCount += 1;
        Time::time += 0.1f;
        list = Gather();
    }
    for (const MeshItem& item : list.opaque)
        if (item.object == later) {
            EXPECT_FLOAT_EQ(item.model.lossyScale().x, 1.0f) << "settled";
        }
    EXPECT_TRUE(list.particles.empty()) << "the confetti is gone";
}

TEST_F(LookTest, ANewPartOfTheHospitalGetsConfettiOverItsZonesOnceTheShotShowsIt) {
    GameObject* unlockables = GameObject::Create("Unlockables");
    Shape("Desk", PrimitiveType::Box, Vector3::zero, Vector3::one, Color::white, "Desk", unlockables);
    GameObject* openings = GameObject::Create("Openings");
    GameObject* zones = GameObject::Create("UnlockZones");
    // Makes the two objects that belong to one part of the hospital and switches them together.
    // For WardB they are called WardBOpening and Unlock_WardB, and the zone's position is where
    // the confetti is expected.
    auto part = [&](const char* name, const Vector3& zoneAt, bool shown) {
        GameObject* opening = GameObject::Create(std::string(name) + "Opening");
        opening->transform()->SetParent(openings->transform(), false);
        GameObject* zone = Shape(std::string("Unlock_") + name, PrimitiveType::Plane, zoneAt, Vector3(2, 0, 2), Color::white, "Zone", zones)->gameObject();
        opening->SetActive(shown);
        zone->SetActive(shown);
        return std::pair{opening, zone};
    };
    part("WardA", Vector3(-4, 0, 2), true);  // open when the game starts (restored): no confetti
    const auto [opening, zone] = part("WardB", Vector3(3, 0, 4), false);
    auto step = [&](float seconds) {
        Time::frameCount += 1;
        Time::time += seconds;
        Time::deltaTime = seconds;
        return Gather();
    };
    // The first frame records what is already open; the step after it shows that nothing goes off
    // while nothing changes.
    EXPECT_TRUE(Gather().particles.empty());
    EXPECT_TRUE(step(0.1f).particles.empty());

    opening->SetActive(true);
    zone->SetActive(true);
    EXPECT_TRUE(step(0.1f).particles.empty()) << "not yet: the camera is still on its way";
    DrawList list;
    // Waits at most 1.2 seconds and stops at the first frame with confetti, so the list still
    // holds the fresh burst, before its pieces have had time to spread.
    for (int i = 0; i < 12 && list.particles.empty(); ++i) list = step(0.1f);
    ASSERT_GT(list.particles.size(), 20u) << "no confetti over the new part";
    // The point is one unit above WardB's zone. WardA's zone is about seven units away, so a burst
    // over the wrong part would fail here.
    for (const ParticleItem& piece : list.particles) EXPECT_LT(Vector3::Distance(piece.position, Vector3(3, 1, 4)), 1.0f);
    for (int i = 0; i < 30; ++i) list = step(0.1f);
    EXPECT_TRUE(list.particles.empty()) << "the confetti is gone, and only one burst went off";
}

TEST_F(LookTest, AWallBetweenTheCameraAndWhatItLooksAtIsDrawnLow) {
    GameObject* walls = GameObject::Create("Walls");
    auto wall = [&](const char* name, float z) {
        MeshRenderer* r = Shape(name, PrimitiveType::Box, Vector3(0, 0, z), Vector3(10, 1.1f, 0.4f), Color::white, "Wall", walls);
        // Half the height of 1.1, which lifts the box so that its foot is at the object's own
        // level.
        r->center = Vector3(0, 0.55f, 0);
        return r->gameObject();
    };
    GameObject* near = wall("NearWall", -6.0f);  // the camera looks at the floor around z = 0
    GameObject* far = wall("FarWall", 6.0f);
    const DrawList list = Gather();
    for (const MeshItem& item : list.opaque) {
        // The length of the shape's up edge after the model matrix is the height it is drawn with,
        // whether that came from the size or from a lowering.
        const float height = item.model.MultiplyVector(Vector3::up).magnitude();
        if (item.object == near) {
            EXPECT_LT(height, 0.6f);
        }
        if (item.object == far) {
            EXPECT_NEAR(height, 1.1f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LookTest, ShapesFarOutsideTheViewAreNotDrawnThoseNearItsEdgeAre) {
    // The camera stands at (0, 10, -10) looking down at 45 degrees onto the floor around the origin.
    for (const auto& [name, x] : {std::pair{"Seen", 0.0f}, std::pair{"JustBeside", 9.0f}, std::pair{"FarAway", 60.0f}})
        Shape(name, PrimitiveType::Box, Vector3(x, 0.5f, 0), Vector3::one, Color::white, "Crate", nullptr);
    const DrawList list = Gather();
    EXPECT_EQ(Count(list, "Seen", false), 1);
    EXPECT_EQ(Count(list, "JustBeside", false), 1) << "the picture may be drawn from a little beside the camera";
    EXPECT_EQ(Count(list, "FarAway", false), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LookTest, TheAmbulanceFlashesItsLightsOnlyWhileItDrives) {
    GameObject* ambulance = GameObject::Create("Ambulance(Clone)");
    const Color red(0.9f, 0.1f, 0.1f);
    Shape("LightRed", PrimitiveType::Box, Vector3(0, 2.4f, 0), Vector3(0.5f, 0.2f, 0.3f), red, "EmergencyLight", ambulance);
    // Falls back to Color::clear when the light is not in the list. Its red is 0, so a light that
    // vanished cannot pass for a steady one at 0.9.
    auto light = [&](const DrawList& list) {
        for (const MeshItem& item : list.opaque)
            if (item.object && item.object->name == "LightRed") return item.color;
        return Color::clear;
    };
    // Gives the renderer a first position for the ambulance, against which later frames can tell
    // standing from driving.
    Gather();
    for (int i = 0; i < 3; ++i) {
        Time::frameCount += 1;
        Time::time += 0.1f;
        const DrawList parked = Gather();
        EXPECT_EQ(light(parked).r, red.r) << "parked: steady";
        EXPECT_TRUE(parked.particles.empty());
    }
    std::set<float> shades;
    bool glowed = false;
    for (int i = 0; i < 12; ++i) {
        Time::frameCount += 1;
        Time::time += 0.1f;
        // Half a unit every 0.1 seconds, so five units per second from the first step on.
        ambulance->transform()->SetPosition(Vector3(0, 0, 0.5f * static_cast<float>(i + 1)));
        const DrawList driving = Gather();
        // The set keeps each red value once, so its size is the number of different shades seen.
        shades.insert(light(driving).r);
        glowed = glowed || !driving.particles.empty();
    }
    EXPECT_GE(shades.size(), 2u) << "driving: on and off";
    EXPECT_TRUE(glowed) << "a glow while lit";
}

// Drives SceneDressing directly, without a SceneGather or the fixture, so the test resets the
// runtime itself at both ends.
TEST(Dressing, TheMoneyCounterBumpsWhenItsNumberChanges) {
    ResetRuntime();
    GameObject* label = GameObject::Create("MoneyText");
    GameObject* unlockables = GameObject::Create("Unlockables");
    GameObject::Create("Bed")->transform()->SetParent(unlockables->transform(), false);
    SceneDressing dressing;
    // Plays one frame in the order BeginFrame, Place, Element, EndFrame. Element changes the
    // passed element's matrix, so the returned x scale is the swelling of the number: 1 at rest,
    // more during a bump.
    auto frame = [&](const std::string& text) {
        Time::frameCount += 1;
        Time::time += 0.05f;
        dressing.BeginFrame(Vector3::zero);
        dressing.Place(*unlockables->transform()->children().front()->gameObject(), Matrix4x4::identity);
        UiElement e;
        e.kind = UiElement::Kind::Text;
        e.text = text;
        e.rect = Rect(0, 0, 100, 40);
        e.object = label;
        dressing.Element(e);
        DrawList out;
        dressing.EndFrame(out);
        return e.toCanvasSpace.lossyScale().x;
    };
    EXPECT_FLOAT_EQ(frame("10"), 1.0f);
    EXPECT_FLOAT_EQ(frame("10"), 1.0f) << "unchanged: still";
    // The change is only noticed in this frame, so its scale is not checked; 0.05 seconds later
    // the swelling must be visible.
    frame("11");
    EXPECT_GT(frame("11"), 1.1f) << "a note landed: the number swells";
    // Ten frames of 0.05 seconds give the bump half a second to die down.
    for (int i = 0; i < 10; ++i) frame("11");
    EXPECT_FLOAT_EQ(frame("11"), 1.0f) << "and settles";
    ResetRuntime();
}

}  // namespace
}  // namespace engine
