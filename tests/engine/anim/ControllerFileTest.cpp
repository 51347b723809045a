/*
 * Checks how controller files are read: what a complete file turns into, which message a faulty
 * one gives, and how a scene refers to a controller. The tests write JSON into the fixture's
 * directory and load it back through Resources, so the path lookup and the shared instance are
 * covered along with the parser. Faulty files are tried both through LoadOrThrow, which raises an
 * AssetError, and through Load, which logs the error and returns null. The last test goes from a
 * scene file to a living object and on to a copy of it.
 */
#include "AnimTestSupport.h"
#include "engine/anim/ControllerFile.h"
#include "engine/assets/SceneFile.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

// Differs from the defaults on purpose. The default state is the second one, the events of Walk
// are listed out of time order, and the first layer has no name while the second has one. Idle,
// Walk and GetOnBed are at the indices 0, 1 and 2, which the checks below rely on.
const char* kPatient = R"({
  "parameters": [
    {"name": "moving", "type": "float", "default": 0.5},
    {"name": "seat", "type": "int", "default": 2},
    {"name": "healthy", "type": "bool", "default": true},
    {"name": "getOnBed", "type": "trigger"}
  ],
  "layers": [{
    "defaultState": "Walk",
    "states": [
      {"name": "Idle", "length": 1.0, "loop": true},
      {"name": "Walk", "length": 0.8, "loop": true, "speed": 1.5,
       "events": [{"time": 0.75, "function": "Step", "argument": "right"}, {"time": 0.25, "function": "Step", "argument": "left"}],
       "transitions": [{"to": "Idle", "conditions": [{"parameter": "moving", "mode": "less", "threshold": 0.1}], "duration": 0.2}]},
      {"name": "GetOnBed", "length": 2.0, "rootMotion": true, "rootVelocity": [0, 0.5, 1],
       "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.9, "fixedDuration": false, "duration": 0.1}]}
    ],
    "anyStateTransitions": [{"to": "GetOnBed", "conditions": [{"parameter": "getOnBed", "mode": "if"}], "canTransitionToSelf": false}]
  }, {
    "name": "Face", "weight": 0.5,
    "states": [{"name": "Neutral", "length": 3}]
  }]
})";

// Loads the full document and checks one or more values of each kind, including some that the file
// leaves out and the loader has to fill in.
TEST_F(AnimTest, AControllerFileLoadsByResourcePathWithEverythingItDeclares) {
    Write("Controllers/Patient.controller", kPatient);
    // The resource path leaves out the .controller extension that the file on disk has.
    auto* controller = Resources::Load<AnimatorController>("Controllers/Patient");
    ASSERT_NE(controller, nullptr);
    // Compares pointers: a second load must hand out the same object and not parse the file again
    // into another one.
    EXPECT_EQ(Resources::Load<AnimatorController>("Controllers/Patient"), controller) << "loaded once and shared";

    // The sizes are asserted, not just expected, since the lines after them index into the lists
    // and would read past the end of a shorter one.
    ASSERT_EQ(controller->parameters.size(), 4u);
    EXPECT_EQ(controller->parameters[0].type, AnimatorParameterType::Float);
    EXPECT_FLOAT_EQ(controller->parameters[0].defaultFloat, 0.5f);
    EXPECT_EQ(controller->parameters[1].defaultInt, 2);
    EXPECT_TRUE(controller->parameters[2].defaultBool);
    EXPECT_EQ(controller->parameters[3].type, AnimatorParameterType::Trigger);

    ASSERT_EQ(controller->layers.size(), 2u);
    const AnimatorLayer& base = controller->layers[0];
    // The file gives this layer no name, so the first layer falls back to this one.
    EXPECT_EQ(base.name, "Base Layer");
    // The default state is kept as an index into states, although the file gives it by name.
    EXPECT_EQ(base.states[base.defaultState].name, "Walk");
    // A state is also found by its layer name, a dot and its own name. The result is its position
    // in the list.
    EXPECT_EQ(base.FindState("Base Layer.GetOnBed"), 2);
    const AnimatorState& walk = base.states[1];
    EXPECT_FLOAT_EQ(walk.speed, 1.5f);
    ASSERT_EQ(walk.events.size(), 2u);
    // The file lists the event at 0.75 first, so reading 0.25 here shows that the loader sorted
    // them.
    EXPECT_FLOAT_EQ(walk.events[0].time, 0.25f) << "events are kept in time order";
    // The argument is a variant. std::get throws if the JSON string was stored as another type,
    // which also fails the test.
    EXPECT_EQ(std::get<std::string>(walk.events[0].argument.value), "left");
    const AnimatorTransition& toIdle = walk.transitions[0];
    // The name in "to" has been resolved to an index, and Idle is state 0.
    EXPECT_EQ(toIdle.destination, 0);
    EXPECT_EQ(toIdle.conditions[0].mode, AnimatorConditionMode::Less);
    // Not given in the file, so this checks the default, as does the loop check on GetOnBed
    // further down.
    EXPECT_FALSE(toIdle.hasExitTime);
    const AnimatorState& getOn = base.states[2];
    EXPECT_TRUE(getOn.rootMotion);
    EXPECT_EQ(getOn.rootVelocity, Vector3(0, 0.5f, 1));
    EXPECT_FALSE(getOn.loop);
    EXPECT_TRUE(getOn.transitions[0].hasExitTime);
    // The file sets fixedDuration to false here, so the duration of 0.1 is a share of the state's
    // length and not a time in seconds.
    EXPECT_FALSE(getOn.transitions[0].hasFixedDuration);
    ASSERT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_FALSE(base.anyStateTransitions[0].canTransitionToSelf);
    // The file's weight ends up as the layer's default weight.
    EXPECT_FLOAT_EQ(controller->layers[1].defaultWeight, 0.5f);
}

// One faulty document together with the message it must produce.
struct BadController {
    // Becomes the name of the test case through tests::ByName, so it has to be unique and free of
    // spaces and punctuation.
    const char* name;
    const char* text;
    // Needs to be only a part of the message. Some cases give the whole path to the bad value,
    // others just its end.
    const char* fragment;
};

// Gives each faulty document the animation fixture, which supplies Write for putting the file on
// disk.
class BadControllerFiles : public AnimTest, public ::testing::WithParamInterface<BadController> {};

// A minimal valid layer to build broken documents around.
#define STATES R"("states": [{"name": "Idle", "length": 1}])"

TEST_P(BadControllerFiles, NameTheFileAndThePathOfTheBadValue) {
    Write("Controllers/Bad.controller", GetParam().text);
    // Stays empty if the load does not throw. Both searches below then find nothing, so a faulty
    // file that is accepted fails the test without a separate check.
    std::string error;
    try {
        // The throwing variant is used because its message can be examined directly, without going
        // through the log.
        Resources::LoadOrThrow("Controllers/Bad");
    } catch (const AssetError& e) {
        error = e.what();
    }
    // The file name is checked apart from the fragment, because every message must say which file
    // is at fault. The full text is printed when a search fails.
    EXPECT_NE(error.find("Bad.controller"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// Paths in the messages count from 0, so /layers/0/states/1/name is the second state of the first
// layer. The compiler joins neighbouring literals, so the pieces around STATES form one document,
// such as {"layers": [{"states": [{"name": "Idle", "length": 1}]}]}. ExitTimeWithoutHasExitTime
// and AnyStateTransitionWithAnExitTime also lack a condition. They therefore fix the order of the
// checks: the misplaced key is reported before the missing condition. A new case should otherwise
// break a single rule, or its message depends on that order.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerFiles,
    ::testing::Values(
        BadController{"TruncatedJson", R"({"layers": [)", "not valid JSON"},
        BadController{"NoLayers", R"({})", "/layers: missing"},
        BadController{"EmptyLayerList", R"({"layers": []})", "/layers: a controller needs at least one layer"},
        BadController{"UnknownTopKey", R"({"lyers": 1, "layers": [{)" STATES R"(}]})", "/lyers: unknown key"},
        BadController{"UnknownParameterType",
                      R"({"parameters": [{"name": "x", "type": "double"}], "layers": [{)" STATES R"(}]})",
                      "/parameters/0/type: unknown parameter type 'double'"},
        BadController{"DuplicateParameter",
                      R"({"parameters": [{"name": "x", "type": "bool"}, {"name": "x", "type": "float"}], "layers": [{)" STATES R"(}]})",
                      "/parameters/1/name: a parameter named 'x' already exists"},
        BadController{"TriggerWithADefault",
                      R"({"parameters": [{"name": "go", "type": "trigger", "default": true}], "layers": [{)" STATES R"(}]})",
                      "/parameters/0/default: a trigger has no default"},
        BadController{"FractionForAnIntDefault",
                      R"({"parameters": [{"name": "n", "type": "int", "default": 1.5}], "layers": [{)" STATES R"(}]})",
                      "/parameters/0/default: expected an integer, found a number"},
        BadController{"ZeroStateLength", R"({"layers": [{"states": [{"name": "Idle", "length": 0}]}]})",
                      "/layers/0/states/0/length: a state's length in seconds must be greater than 0"},
        BadController{"MissingStateLength",
                      R"({"layers": [{"states": [{"name": "Idle"}]}]})", "/layers/0/states/0/length: missing"},
        BadController{"UnknownStateKey", R"({"layers": [{"states": [{"name": "Idle", "length": 1, "lopp": true}]}]})",
                      "/layers/0/states/0/lopp: unknown key"},
        BadController{"DuplicateState",
                      R"({"layers": [{"states": [{"name": "Idle", "length": 1}, {"name": "Idle", "length": 2}]}]})",
                      "/layers/0/states/1/name: a state named 'Idle' already exists in this layer"},
        BadController{"UnknownDefaultState", R"({"layers": [{"defaultState": "Run", )" STATES R"(}]})",
                      "/layers/0/defaultState: no state 'Run' in layer 'Base Layer'"},
        BadController{"UnnamedSecondLayer", R"({"layers": [{)" STATES R"(}, {)" STATES R"(}]})",
                      "/layers/1/name: missing (only the first layer may leave out its name)"},
        BadController{"TransitionToNoState", R"({"layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Wlak", "hasExitTime": true}]}]}]})",
                      "/layers/0/states/0/transitions/0/to: no state 'Wlak' in layer 'Base Layer'"},
        BadController{"ConditionOnNoParameter", R"({"layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Idle", "conditions": [{"parameter": "speed", "mode": "greater", "threshold": 1}]}]}]}]})",
                      "/layers/0/states/0/transitions/0/conditions/0/parameter: no parameter 'speed'"},
        BadController{"GreaterOnABool",
                      R"({"parameters": [{"name": "b", "type": "bool"}], "layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Idle", "conditions": [{"parameter": "b", "mode": "greater", "threshold": 1}]}]}]}]})",
                      "/conditions/0/mode: 'greater' does not apply to the bool parameter 'b'"},
        BadController{"IfNotOnATrigger",
                      R"({"parameters": [{"name": "go", "type": "trigger"}], "layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Idle", "conditions": [{"parameter": "go", "mode": "ifNot"}]}]}]}]})",
                      "'ifNot' does not apply to the trigger parameter 'go'"},
        BadController{"EqualsOnAFloat",
                      R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Idle", "conditions": [{"parameter": "f", "mode": "equals", "threshold": 1}]}]}]}]})",
                      "'equals' does not apply to the float parameter 'f'"},
        BadController{"LessWithoutAThreshold",
                      R"({"parameters": [{"name": "f", "type": "float"}], "layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Idle", "conditions": [{"parameter": "f", "mode": "less"}]}]}]}]})",
                      "/conditions/0/threshold: missing"},
        BadController{"TransitionWithoutConditionOrExitTime",
                      R"({"layers": [{"states": [{"name": "Idle", "length": 1, "transitions": [{"to": "Idle"}]}]}]})",
                      "/layers/0/states/0/transitions/0: a transition needs conditions or an exit time"},
        BadController{"ExitTimeWithoutHasExitTime", R"({"layers": [{"states": [{"name": "Idle", "length": 1,
                          "transitions": [{"to": "Idle", "exitTime": 0.5}]}]}]})",
                      "/transitions/0/exitTime: given without \"hasExitTime\": true"},
        BadController{"AnyStateTransitionWithoutACondition",
                      R"({"layers": [{)" STATES R"(, "anyStateTransitions": [{"to": "Idle"}]}]})",
                      "/layers/0/anyStateTransitions/0: an Any State transition needs at least one condition"},
        BadController{"AnyStateTransitionWithAnExitTime",
                      R"({"layers": [{)" STATES R"(, "anyStateTransitions": [{"to": "Idle", "hasExitTime": true}]}]})",
                      "/layers/0/anyStateTransitions/0/hasExitTime: unknown key"},
        BadController{"EventTimePastTheEnd",
                      R"({"layers": [{"states": [{"name": "Idle", "length": 1, "events": [{"time": 1.5, "function": "Hit"}]}]}]})",
                      "/layers/0/states/0/events/0/time: must be between 0 and 1"},
        BadController{"EventWithoutAFunction",
                      R"({"layers": [{"states": [{"name": "Idle", "length": 1, "events": [{"time": 0.5}]}]}]})",
                      "/layers/0/states/0/events/0/function: missing"},
        BadController{"ListAsAnEventArgument",
                      R"({"layers": [{"states": [{"name": "Idle", "length": 1, "events": [{"time": 0.5, "function": "Hit", "argument": [1]}]}]}]})",
                      "/events/0/argument: expected a boolean, number or string, found an array"},
        BadController{"BoolSpeedParameter",
                      R"({"parameters": [{"name": "b", "type": "bool"}], "layers": [{"states": [{"name": "Idle", "length": 1, "speedParameter": "b"}]}]})",
                      "/layers/0/states/0/speedParameter: parameter 'b' is a bool, not a float"},
        BadController{"NegativeSpeed", R"({"layers": [{"states": [{"name": "Idle", "length": 1, "speed": -1}]}]})",
                      "/layers/0/states/0/speed: must be at least"},
        BadController{"RootVelocityOfTwoNumbers",
                      R"({"layers": [{"states": [{"name": "Idle", "length": 1, "rootVelocity": [1, 2]}]}]})",
                      "/layers/0/states/0/rootVelocity: expected an array of 3 numbers"}),
    tests::ByName());

// Load is the forgiving way in: the same kind of error that LoadOrThrow raises ends up in the log,
// and the caller has to deal with a null pointer.
TEST_F(AnimTest, ABadControllerReadThroughLoadLogsTheErrorAndGivesNull) {
    Write("Controllers/Broken.controller", R"({"layers": [{"states": []}]})");
    // Has to exist before the load, since the error is logged during that call.
    LogCapture log;
    EXPECT_EQ(Resources::Load<AnimatorController>("Controllers/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Broken.controller: /layers/0/states: a layer needs at least one state"));
}

// Follows a controller reference from the scene's JSON to the running animator, then checks what a
// copied object shares with its source and what it starts afresh.
TEST_F(AnimTest, ASceneRefersToAControllerAsAnAsset) {
    Write("Controllers/Patient.controller", kPatient);
    // The asset: prefix marks the string as a reference to a resource. The path after it has no
    // extension, just as in a call to Resources::Load.
    Write("Scene.json", R"({"objects": [{"name": "Patient", "components": [
        {"type": "Animator", "fields": {"runtimeAnimatorController": "asset:Controllers/Patient", "applyRootMotion": true}}]}]})");
    std::vector<GameObject*> roots;
    {
        // The inner block closes the file as soon as it has been parsed and the objects are built.
        // A syntax error in the JSON would throw here and fail the test.
        std::ifstream in(dir / "Scene.json");
        nlohmann::json document = nlohmann::json::parse(in);
        roots = BuildObjects(document, "Scene.json");
    }
    // Asserted because roots[0] is used from here on.
    ASSERT_EQ(roots.size(), 1u);
    // BuildObjects only returns the roots, so the object is attached to the world before its
    // animator is used and copied.
    World::Get().Attach(roots[0]);
    auto* animator = roots[0]->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->applyRootMotion);
    // No frame has run yet, so the state comes straight from the controller's defaultState. It
    // also shows that the reference was resolved, as an animator without a controller could not
    // name a state.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    // A copy shares the controller and starts in the default state of its own.
    animator->Play("Idle");
    // Play takes effect only at an evaluation. Without this frame the source would still be in
    // Walk, and the copy's state below would prove nothing.
    Frames(1, 0.1f);
    GameObject* copy = World::Get().Instantiate(*roots[0]);
    auto* copied = copy->GetComponent<Animator>();
    // Compares addresses: the copy points to the same controller object and does not get a
    // duplicate of it.
    EXPECT_EQ(copied->runtimeAnimatorController.get(), animator->runtimeAnimatorController.get());
    // A field set by the scene file is carried over to the copy, unlike the playback state.
    EXPECT_TRUE(copied->applyRootMotion);
    // Walk is the controller's default, while the source is in Idle. The copy therefore did not
    // take over the current state, and the last check confirms that copying did not disturb the
    // source either.
    EXPECT_TRUE(copied->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

}  // namespace
}  // namespace engine::test
