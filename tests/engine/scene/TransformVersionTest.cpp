// The change stamps of transforms: every change that can move an object in the world gives it (or the
// parent it hangs under) a new stamp, so caches of world placement can rely on them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/loop/Runtime.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine::test {
namespace {

// The first three form a chain and the stranger stays a root, ready to serve as a new parent. The
// runtime owns the objects, so the pointers are good only until the next reset.
struct Family {
    Transform* grandparent;
    Transform* parent;
    Transform* child;
    Transform* stranger;
};

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct ChangeCase {
    std::string name;
    std::function<void(Family&)> change;
};

class TransformVersions : public ::testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override {
        ResetRuntime();
        family.grandparent = GameObject::Create("Grandparent")->transform();
        family.parent = GameObject::Create("Parent")->transform();
        family.child = GameObject::Create("Child")->transform();
        family.stranger = GameObject::Create("Stranger")->transform();
        // Linking happens here, before a test reads any stamp, so the stamps it uses up do not
        // count as the change under test.
        family.parent->SetParent(family.grandparent);
        family.child->SetParent(family.parent);
    }
    void TearDown() override { ResetRuntime(); }
    Family family{};
};

// Runs once per change. The child's stamp only has to differ, because it may come from an
// ancestor, but the shared counter has to rise. A change that reused an older stamp would pass the
// first check and fail the second.
TEST_P(TransformVersions, ChangeGivesTheChildANewWorldVersion) {
    const uint64_t before = family.child->worldVersion();
    const uint64_t last = Transform::lastVersion();
    GetParam().change(family);
    EXPECT_NE(family.child->worldVersion(), before);
    EXPECT_GT(Transform::lastVersion(), last);
}

// Differs from a new transform's position in every part and from a unit scale in two, so setting
// it is a real change in each case.
const Vector3 kSomewhere(1.0f, 2.0f, 3.0f);

// The cases change the child itself, its ancestors, or the links between them. The objects all
// start at the origin, so moving the child under the stranger leaves its world position as it was,
// and a new stamp is still required. The last case writes the field from data instead of calling a
// setter, a path that could easily miss the stamp. The closing lambda names each test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfChange, TransformVersions,
    ::testing::Values(
        ChangeCase{"LocalPosition", [](Family& f) { f.child->SetLocalPosition(kSomewhere); }},
        ChangeCase{"LocalRotation", [](Family& f) { f.child->SetLocalRotation(Quaternion::Euler({0, 30, 0})); }},
        ChangeCase{"LocalScale", [](Family& f) { f.child->SetLocalScale(kSomewhere); }},
        ChangeCase{"LocalEulerAngles", [](Family& f) { f.child->SetLocalEulerAngles({0, 30, 0}); }},
        ChangeCase{"Position", [](Family& f) { f.child->SetPosition(kSomewhere); }},
        ChangeCase{"Rotation", [](Family& f) { f.child->SetRotation(Quaternion::Euler({0, 30, 0})); }},
        ChangeCase{"Translate", [](Family& f) { f.child->Translate(kSomewhere); }},
        ChangeCase{"Rotate", [](Family& f) { f.child->Rotate({0, 30, 0}); }},
        ChangeCase{"LookAt", [](Family& f) { f.child->LookAt(kSomewhere); }},
        ChangeCase{"ParentMoves", [](Family& f) { f.parent->SetPosition(kSomewhere); }},
        ChangeCase{"GrandparentTurns", [](Family& f) { f.grandparent->SetRotation(Quaternion::Euler({0, 30, 0})); }},
        ChangeCase{"GrandparentScales", [](Family& f) { f.grandparent->SetLocalScale(kSomewhere); }},
        ChangeCase{"NewParentKeepingLocalValues", [](Family& f) { f.child->SetParent(f.stranger, false); }},
        ChangeCase{"ParentLeavesItsParent", [](Family& f) { f.parent->SetParent(nullptr, false); }},
        ChangeCase{"ParentUnderAnotherKeepingLocalValues", [](Family& f) { f.parent->SetParent(f.stranger, false); }},
        ChangeCase{"ReadInThroughItsFields",
                   [](Family& f) { ApplyFields(*f.child, {{"localPosition", {1.0, 2.0, 3.0}}}); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Not part of the parameterized fixture, so it resets the runtime itself at both ends.
TEST(TransformVersion, ReadingChangesNothing) {
    ResetRuntime();
    Transform* t = GameObject::Create("Still")->transform();
    t->SetPosition(kSomewhere);
    // Taken after the move, so the reads below work on a transform that has just changed. If a
    // getter works out its values only when asked, doing so must not count as a change.
    const uint64_t version = t->worldVersion();
    const uint64_t last = Transform::lastVersion();
    (void)t->position();
    (void)t->rotation();
    (void)t->localToWorldMatrix();
    (void)t->TransformPoint(kSomewhere);
    EXPECT_EQ(t->worldVersion(), version);
    EXPECT_EQ(Transform::lastVersion(), last);
    ResetRuntime();
}

}  // namespace
}  // namespace engine::test
