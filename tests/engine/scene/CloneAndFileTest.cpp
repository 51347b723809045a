/*
 * Builds object trees by copying them in memory and by loading them from JSON, then checks that
 * fields, references and life cycle hooks come out right. The file tests write JSON into a
 * temporary folder set as the resource root, load it by name through SceneManager and look up the
 * resulting objects. Probe serves as the sample component: its fields show what was copied or
 * read, and its journal shows which hooks and operations ran, in order. Faulty files go through
 * LoadError, which hands back the exception's message so that its wording and path can be checked.
 */
#include <filesystem>
#include <fstream>

#include "SceneTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "tests/CaseNames.h"

namespace engine::test {

using Clone = EngineTest;

TEST_F(Clone, InstantiateCopiesTreeAndRemapsInnerReferences) {
    GameObject* root = GameObject::Create("Template");
    GameObject* child = GameObject::Create("Child");
    GameObject* outside = GameObject::Create("Outside");
    child->transform()->SetParent(root->transform());
    auto* probe = root->AddComponent<Probe>();
    probe->label = "original";
    probe->other = Ref<GameObject>(child);
    probe->numbers = {1, 2, 3};
    auto* outer = child->AddComponent<Probe>();
    // The two probes hold the two kinds of reference: the root's leads to an object inside the
    // copied tree, the child's to one outside it. Only the first may change in the copy.
    outer->other = Ref<GameObject>(outside);

    GameObject* copy = World::Get().Instantiate(*root);
    EXPECT_EQ(copy->name, "Template(Clone)");
    auto* copyProbe = copy->GetComponent<Probe>();
    ASSERT_NE(copyProbe, nullptr);
    EXPECT_EQ(copyProbe->label, "original");
    EXPECT_EQ(copyProbe->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copyProbe->other.get(), copy->transform()->GetChild(0)->gameObject()) << "points into the copy";
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->GetComponent<Probe>()->other.get(), outside)
        << "points outside the copy as before";
}

TEST_F(Clone, InactiveTemplateGivesInactiveCopyWithoutHooks) {
    // The template is made apart from the scene. There are two probes but one pair of hooks in the
    // journal, so the template's own Probe ran none.
    GameObject* templ = GameObject::CreateDetached("T");
    templ->AddComponent<Probe>();
    GameObject* copy = World::Get().Instantiate(*templ);
    EXPECT_THAT(journal(), ::testing::ElementsAre("probe:Awake", "probe:OnEnable"));
    // Cleared so that the journal below speaks for the second copy alone.
    journal().clear();
    templ->SetActive(false);
    GameObject* inactive = World::Get().Instantiate(*templ);
    EXPECT_FALSE(inactive->activeInHierarchy());
    EXPECT_TRUE(journal().empty());
    // Switching the template off does not reach back to a copy made earlier.
    EXPECT_TRUE(copy->activeInHierarchy());
}

// Gives each test an empty resource folder of its own and a working scene loader.
class SceneFiles : public EngineTest {
protected:
    // The process id keeps test programs that run side by side out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("scene-files-" + std::to_string(::getpid()));
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(dir);
        // From here on, scene and template names are looked up under this folder. The folder is
        // made first, and the root is set before the loader is used.
        Resources::SetRoot(dir);
        InstallSceneLoader();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Loaded assets are dropped so that the next test, which may write a file of the same
        // name, does not get the old one. The folder goes last, when the root no longer points to
        // it.
        Resources::UnloadAll();
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        // Names may contain folders, as in "Templates/Thing.json", and a file stream does not
        // create those itself.
        std::filesystem::create_directories((dir / name).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a load reads it.
        std::ofstream(dir / name) << text;
    }
    // Loads the text as the scene "Bad" and returns what the exception says. Each call overwrites
    // the same file. If the load goes through, the result contains none of the expected fragments
    // and the caller's check fails.
    std::string LoadError(const std::string& text) {
        Write("Bad.json", text);
        try {
            SceneManager::LoadSceneNow("Bad");
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(SceneFiles, LoadsObjectsComponentsFieldsAndReferences) {
    // A refers to "b-id" before B appears in the file, so references can be settled only once the
    // objects are known.
    Write("Scene.json", R"({"objects": [
        {"name": "A", "position": [1, 2, 3], "components": [
            {"type": "Probe", "fields": {"label": "a", "other": "b-id", "numbers": [4, 5]}}]},
        {"name": "B", "id": "b-id", "active": false, "children": [{"name": "C"}]}
    ]})");
    SceneManager::LoadSceneNow("Scene");
    GameObject* a = GameObject::Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    auto* probe = a->GetComponent<Probe>();
    EXPECT_EQ(probe->label, "a");
    EXPECT_EQ(probe->numbers, (std::vector<int>{4, 5}));
    ASSERT_TRUE(probe->other);
    // B is inactive and is reached through the reference instead of by name.
    EXPECT_EQ(probe->other->name, "B");
    EXPECT_FALSE(probe->other->activeInHierarchy());
    // The journal entries start with the probe's label. "a:Awake" instead of "probe:Awake" is
    // therefore the proof that the field was filled in before the hook ran.
    EXPECT_THAT(journal(), ::testing::ElementsAre("a:Awake", "a:OnEnable")) << "Awake sees its fields already set";
}

// One faulty scene file and the part of the error message it must produce. The fragment may leave
// out wording that the test does not care about.
struct BadFileCase {
    const char* name;
    const char* text;
    const char* fragment;
};

class SceneFileErrors : public SceneFiles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SceneFileErrors, NameTheFileAndThePathOfTheBadValue) {
    // The message must hold both the file's name and the fragment, so someone editing a scene can
    // find the spot from the text alone.
    const std::string error = LoadError(GetParam().text);
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

// Paths in the messages count from zero: "/objects/1/position/1" is the second number in the
// second object's position. There 1e400 is valid JSON grammar but beyond a double, whose largest
// value is about 1.8e308. A misspelled field is an error rather than being ignored, since the
// object would otherwise quietly keep its default.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadFileCase{"TruncatedJson", R"({"objects": [ {"name": "A", )", "not valid JSON"},
        BadFileCase{"NumberTooLargeForADouble",
                    R"({"objects": [{"name": "A"}, {"name": "B", "position": [0, 1e400, 0]}]})",
                    "/objects/1/position/1: not valid JSON: number overflow parsing '1e400'"},
        BadFileCase{"NestedTooDeep",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"numbers": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}]}]})",
                    "nested deeper than 64 levels"},
        BadFileCase{"UnknownComponentType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                    "/objects/0/components/0/type: unknown component type 'Nope'"},
        BadFileCase{"NumberForAString",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"label": 5}}]}]})",
                    "/objects/0/components/0/fields/label: expected a string, found an integer"},
        BadFileCase{"TextInAListOfIntegers",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"numbers": [1, "x"]}}]}]})",
                    "/objects/0/components/0/fields/numbers/1: expected an integer"},
        BadFileCase{"MisspelledField",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"lable": "x"}}]}]})",
                    "/objects/0/components/0/fields/lable: unknown field"},
        BadFileCase{"ReferenceToNoObject",
                    R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"other": "ghost"}}]}]})",
                    "no object with id or path 'ghost'"},
        BadFileCase{"UnknownLayer",
                    R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "/objects/0/layer: no layer is named 'Nowhere'"},
        BadFileCase{"PositionOfTwoNumbers",
                    R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/objects/0/position: expected an array of 3 numbers"},
        BadFileCase{"ChildWithoutAName",
                    R"({"objects": [{"name": "A", "children": [{"id": "x"}]}]})", "/objects/0/children/0: an object needs a \"name\""}),
    tests::ByName());

TEST_F(SceneFiles, ABadFileLeavesTheOpenSceneAsItWas) {
    // A scene has to be open first, otherwise there would be nothing for the bad file to damage.
    Write("Good.json", R"({"objects": [{"name": "Kept"}]})");
    SceneManager::LoadSceneNow("Good");
    // The object A is well formed and its fault lies further in, at the component type. Creating
    // objects while reading would leave A behind, so the next checks show that a failing file
    // changes nothing.
    EXPECT_FALSE(LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})").empty());
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(SceneFiles, EventListsAreCheckedAtLoadAndInvokedInOrder) {
    // A component local to this test, whose one field is the event list. The name given to the
    // visitor is the key used in the JSON.
    struct Caller : Component {
        ENGINE_TYPE(Caller)
        EventList onDone;
        void Fields(FieldVisitor& v) override { v("onDone", onDone); }
    };
    // The type must be registered before the load, because an unknown type name in a scene file is
    // an error.
    TypeRegistry::Get().Add<Caller>();
    Write("Events.json", R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe", "fields": {"label": "t"}}]},
        {"name": "Switch", "active": false},
        {"name": "Caller", "components": [{"type": "Caller", "fields": {"onDone": [
            {"target": "Target", "component": "Probe", "method": "SetLabel", "arg": "called"},
            {"target": "Target", "component": "Probe", "method": "Poke"},
            {"target": "Switch", "method": "SetActive", "arg": true}]}}]}]})");
    SceneManager::LoadSceneNow("Events");
    // Loading has already logged the probe's hooks; they are removed so that just the effects of
    // Invoke remain.
    journal().clear();
    GameObject::Find("Caller")->GetComponent<Caller>()->onDone.Invoke();
    // Poke logs the label it finds. "called:Poke" shows that SetLabel ran before it; in the other
    // order the entry would be "t:Poke".
    EXPECT_THAT(journal(), ::testing::ElementsAre("called:Poke"));
    // Switch is second in the file, hence index 1. Its entry names no component, so SetActive
    // works on the object itself and turns it on.
    EXPECT_TRUE(World::Get().SceneObjects()[1]->activeSelf());

    // LoadError never invokes the list, so this message and the next one must come from the load
    // itself.
    const std::string unknownMethod = LoadError(R"({"objects": [
        {"name": "T", "components": [{"type": "Probe"}]},
        {"name": "C", "components": [{"type": "Caller", "fields": {"onDone": [{"target": "T", "component": "Probe", "method": "Vanish"}]}}]}]})");
    EXPECT_NE(unknownMethod.find("Probe has no operation 'Vanish'"), std::string::npos) << unknownMethod;
    const std::string missingArg = LoadError(R"({"objects": [
        {"name": "T", "components": [{"type": "Probe"}]},
        {"name": "C", "components": [{"type": "Caller", "fields": {"onDone": [{"target": "T", "component": "Probe", "method": "SetLabel"}]}}]}]})");
    EXPECT_NE(missingArg.find("'SetLabel' needs an argument"), std::string::npos) << missingArg;
}

TEST_F(SceneFiles, TemplatesAreSharedAndObjectsKeptAcrossLoadsSurvive) {
    // A template file holds a single object under "object", next to its type, where a scene holds
    // a list.
    Write("Templates/Thing.json", R"({"type": "GameObject", "object": {"name": "Thing", "components": [{"type": "Probe", "fields": {"label": "thing"}}]}})");
    // The template is named by its path under the resource root, without the extension.
    Write("One.json", R"({"objects": [{"name": "FromTemplate", "template": "Templates/Thing"}, {"name": "Keeper"}]})");
    Write("Two.json", R"({"objects": [{"name": "Other"}]})");
    SceneManager::LoadSceneNow("One");
    GameObject* instance = GameObject::Find("FromTemplate");
    ASSERT_NE(instance, nullptr);
    // The instance takes its name from the scene and its components and fields from the template.
    EXPECT_EQ(instance->GetComponent<Probe>()->label, "thing");
    // This has to happen before the next load, which removes the unmarked objects of the old
    // scene, FromTemplate among them.
    Object::DontDestroyOnLoad(GameObject::Find("Keeper"));
    SceneManager::LoadSceneNow("Two");
    EXPECT_EQ(GameObject::Find("FromTemplate"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
}

}  // namespace engine::test
