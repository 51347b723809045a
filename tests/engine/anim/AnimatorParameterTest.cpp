/*
 * Tests the parameters of an Animator: their defaults, setting and reading them, and the warnings
 * for wrong use. The misuse cases form a table in which each row makes one bad call on a fresh
 * animator; a shared test body then looks for the warning and checks that the stored values are
 * still the defaults. A last case covers an animator that has no controller at all.
 */
#include "AnimTestSupport.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

// One parameter of each type. The defaults differ from zero and false, so a value that was never
// loaded or was wrongly cleared shows up in the checks.
const char* kParameters = R"({"parameters": [
    {"name": "moving", "type": "float", "default": 0.25}, {"name": "seat", "type": "int", "default": 3},
    {"name": "healthy", "type": "bool", "default": true}, {"name": "getOnBed", "type": "trigger"}],
  "layers": [{"states": [{"name": "Idle", "length": 1, "loop": true}]}]})";

TEST_F(AnimTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    Animator* animator = MakeAnimator(kParameters);
    EXPECT_FLOAT_EQ(animator->GetFloat("moving"), 0.25f);
    EXPECT_EQ(animator->GetInteger("seat"), 3);
    EXPECT_TRUE(animator->GetBool("healthy"));
    animator->SetFloat("moving", 1.5f);
    animator->SetInteger("seat", -2);
    animator->SetBool("healthy", false);
    // Frames run between setting and reading to show that evaluation does not put the defaults
    // back.
    Frames(2, 0.1f);
    EXPECT_FLOAT_EQ(animator->GetFloat("moving"), 1.5f);
    EXPECT_EQ(animator->GetInteger("seat"), -2);
    EXPECT_FALSE(animator->GetBool("healthy"));
    // Rebind drops what was set at run time: moving goes from 1.5 back to its default of 0.25.
    animator->Rebind();
    EXPECT_FLOAT_EQ(animator->GetFloat("moving"), 0.25f);
}

struct MisuseCase {
    const char* name;
    std::function<void(Animator&)> call;
    // Only the part of the message that belongs to the case; the ending that names the object is
    // the same for all rows and is checked in the test body.
    const char* warning;
};

// Deriving from AnimTest gives each row its own SetUp and TearDown, so one bad call cannot affect
// the next row.
class ParameterMisuse : public AnimTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(ParameterMisuse, WarnsAndChangesNothing) {
    Animator* animator = MakeAnimator(kParameters);
    LogCapture log;
    GetParam().call(*animator);
    // If the check fails, the first captured message is printed; an empty log is tested for first,
    // as it has no entry 0.
    EXPECT_TRUE(log.Contains(LogType::Warning, GetParam().warning))
        << (log.entries().empty() ? "" : log.entries()[0].condition);
    EXPECT_TRUE(log.Contains(LogType::Warning, "(Animator on 'Body')"));
    // The values passed by the setter rows, such as 9 for seat or 2 for moving, differ from these
    // defaults, so a call that went through would be noticed. The trigger's state is not compared.
    EXPECT_FLOAT_EQ(animator->GetFloat("moving"), 0.25f);
    EXPECT_EQ(animator->GetInteger("seat"), 3);
    EXPECT_TRUE(animator->GetBool("healthy"));
}

// The rows fall into two groups: names the controller does not have, where case matters ("Healthy"
// is not "healthy"), and existing parameters used through the setter of another type. A setter
// does not convert, so even an int given to the float parameter by SetInteger is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterMisuse,
    ::testing::Values(
        MisuseCase{"SetFloatOfNoParameter",
                   [](Animator& a) { a.SetFloat("speed", 1); }, "Parameter 'speed' does not exist."},
        MisuseCase{"SetBoolWithTheWrongCase",
                   [](Animator& a) { a.SetBool("Healthy", false); }, "Parameter 'Healthy' does not exist."},
        MisuseCase{"SetTriggerOfNoParameter",
                   [](Animator& a) { a.SetTrigger("getOffBed"); }, "Parameter 'getOffBed' does not exist."},
        MisuseCase{"ResetTriggerOfNoParameter",
                   [](Animator& a) { a.ResetTrigger("x"); }, "Parameter 'x' does not exist."},
        MisuseCase{"SetIntegerOfNoParameter",
                   [](Animator& a) { a.SetInteger("count", 1); }, "Parameter 'count' does not exist."},
        MisuseCase{"GetFloatOfNoParameter",
                   [](Animator& a) { EXPECT_EQ(a.GetFloat("nope"), 0.0f); }, "Parameter 'nope' does not exist."},
        MisuseCase{"SetFloatOnAnInt", [](Animator& a) { a.SetFloat("seat", 9); },
                   "Animator.SetFloat: parameter 'seat' is an int, not a float"},
        MisuseCase{"SetBoolOnATrigger", [](Animator& a) { a.SetBool("getOnBed", true); },
                   "Animator.SetBool: parameter 'getOnBed' is a trigger, not a bool"},
        MisuseCase{"SetTriggerOnABool", [](Animator& a) { a.SetTrigger("healthy"); },
                   "Animator.SetTrigger: parameter 'healthy' is a bool, not a trigger"},
        MisuseCase{"SetIntegerOnAFloat", [](Animator& a) { a.SetInteger("moving", 2); },
                   "Animator.SetInteger: parameter 'moving' is a float, not an int"}),
    tests::ByName());

TEST_F(AnimTest, AnAnimatorWithoutAControllerWarnsAndAnswersNothing) {
    GameObject* object = GameObject::Create("Bare");
    auto* animator = object->AddComponent<Animator>();
    LogCapture log;
    animator->SetTrigger("getOnBed");
    animator->Play("Idle");
    // One warning for each of the two calls. The count is taken before any frame runs, so it
    // covers just these calls.
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
    EXPECT_TRUE(log.Contains(
        LogType::Warning, "Animator.SetTrigger: Animator is not playing an AnimatorController (Animator on 'Bare')"));
    // Stepping must also work without a controller; afterwards the queries answer with an empty
    // state name, no transition and zero layers.
    Frames(2, 0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).name.empty());
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(animator->layerCount(), 0);
}

}  // namespace
}  // namespace engine::test
