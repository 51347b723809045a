// The mounted clickable element and the lookups of descendants by path.
#include "engine/ui/Button.h"
#include "shell/ui/AssignHelper.h"
#include "shell/ui/IAssignable.h"
#include "shell/ui/UIBase.h"
#include "shell/ui/UIComponentUtil.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

using Lookups = UiComponentsTest;
using engine::LogType;

// A screen whose elements come from its scene, as the generated screens are marked.
class MarkedScreen final : public UIBase, public IAssignable {
    ENGINE_TYPE(MarkedScreen)
};

// Expected for a null element and for one whose game object is gone: the two refusals share this
// message.
const char* const kMountError = "[Marrowind.UIv2.AssignHelper.MountUI] UI 가 null 이거나 gameobject 가 null 입니다.";

// AssignHelper is called without an instance, so the mounted script is state shared between cases;
// the teardown gives it up after each one.
class AssignHelperTest : public UiComponentsTest {
protected:
    void TearDown() override {
        // Comes before the base teardown, which resets the runtime the mounted script lives in. A
        // case that ended with nothing mounted passes null here.
        AssignHelper::UnmountUI(AssignHelper::MountedScript());
        UiComponentsTest::TearDown();
    }
    UIBase* MakeScreen(const std::string& name) { return Element(name, canvas)->gameObject()->AddComponent<MarkedScreen>(); }
};

TEST_F(AssignHelperTest, MountingReplacesAndUnmountingForgetsOnlyTheMountedOne) {
    UIBase* first = MakeScreen("First");
    UIBase* second = MakeScreen("Second");
    EXPECT_TRUE(AssignHelper::MountUI(first));
    EXPECT_EQ(AssignHelper::MountedScript(), first);
    EXPECT_TRUE(AssignHelper::MountUI(second));
    EXPECT_EQ(AssignHelper::MountedScript(), second);
    // The first screen was already replaced, so unmounting it must not clear the slot that now
    // belongs to the second.
    AssignHelper::UnmountUI(first);
    EXPECT_EQ(AssignHelper::MountedScript(), second);
    AssignHelper::UnmountUI(second);
    EXPECT_EQ(AssignHelper::MountedScript(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(AssignHelperTest, AMissingOrDestroyedElementIsRefusedAndKeepsTheMountedOne) {
    UIBase* kept = MakeScreen("Kept");
    ASSERT_TRUE(AssignHelper::MountUI(kept));
    EXPECT_FALSE(AssignHelper::MountUI(nullptr));
    UIBase* gone = MakeScreen("Gone");
    // No frame is stepped after Destroy: the element has to be refused at once, in the same frame.
    engine::Object::Destroy(gone->gameObject());
    EXPECT_FALSE(AssignHelper::MountUI(gone));
    EXPECT_EQ(AssignHelper::MountedScript(), kept);
    // One error for each refusal. The text check below is met by either of them, so the count is
    // what shows that both were reported.
    EXPECT_EQ(log.Count(LogType::Error), 2u);
    EXPECT_TRUE(log.Contains(LogType::Error, kMountError));
}

TEST_F(AssignHelperTest, ADestroyedMountedElementReadsAsNone) {
    UIBase* screen = MakeScreen("Screen");
    ASSERT_TRUE(AssignHelper::MountUI(screen));
    engine::Object::Destroy(screen->gameObject());
    // Here a frame passes after the destruction, and nobody calls UnmountUI: the helper itself has
    // to notice that its script is gone.
    Frames(1);
    EXPECT_EQ(AssignHelper::MountedScript(), nullptr);
}

TEST_F(Lookups, FindChildFollowsTheSlashSeparatedPath) {
    engine::RectTransform* panel = Element("Panel", canvas);
    engine::RectTransform* title = Element("Title", panel->gameObject());
    Element("Title", canvas);  // the same name elsewhere is not on the path
    // The starting point may be a game object, a component or a transform, and the path is read
    // from there: "Panel/Title" from the canvas and "Title" from the panel reach the same
    // transform.
    EXPECT_EQ(UIComponentUtil::FindChild(canvas, "Panel/Title"), title->transform());
    EXPECT_EQ(UIComponentUtil::FindChild(panel, "Title"), title->transform());
    // The first step of the path exists and the second does not. That gives null without an error,
    // unlike a missing starting point.
    EXPECT_EQ(UIComponentUtil::FindChild(canvas->transform(), "Panel/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(Lookups, FindChildWithoutSelfLogsAndGivesNone) {
    // The cast gives the null a pointer type, so the game object form of the lookup is the one
    // called.
    EXPECT_EQ(UIComponentUtil::FindChild(static_cast<engine::GameObject*>(nullptr), "Panel"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "[UIv2.UIComponentUtil.FindChild] self 파라메터가 null 입니다."));
}

TEST_F(Lookups, FindComponentGivesTheDescendantsComponentOrLogsWhatWasNotFound) {
    engine::RectTransform* panel = Element("Panel", canvas);
    engine::RectTransform* ok = Element("Ok", panel->gameObject());
    auto* button = ok->gameObject()->AddComponent<engine::Button>();
    EXPECT_EQ(UIComponentUtil::FindComponent<engine::Button>(canvas, "Panel/Ok"), button);
    EXPECT_EQ(UIComponentUtil::FindComponent<engine::RectTransform>(panel, "Ok"), ok);
    // A descendant without the component is no error, only none.
    EXPECT_EQ(UIComponentUtil::FindComponent<engine::Button>(canvas, "Panel"), nullptr);
    // Covers the lookups above, including the one that found Panel but no Button on it.
    EXPECT_EQ(log.Count(LogType::Error), 0u);

    // Nothing named Cancel exists under the panel. FindComponent reports this, where FindChild
    // stays silent, and names the component type and the path.
    EXPECT_EQ(UIComponentUtil::FindComponent<engine::Button>(panel, "Cancel"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "[UIv2.UIComponentUtil.FindComponent<Button>] 오브젝트를 찾지 못했습니다. path: Cancel"));
    // A null starting point is reported in the same words as a missing descendant, with the path
    // that was asked for.
    EXPECT_EQ(UIComponentUtil::FindComponent<engine::Button>(static_cast<engine::Component*>(nullptr), "Panel/Ok"),
              nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "[UIv2.UIComponentUtil.FindComponent<Button>] 오브젝트를 찾지 못했습니다. path: Panel/Ok"));
}

}  // namespace
}  // namespace shell::test
