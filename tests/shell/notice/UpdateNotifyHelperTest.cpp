/*
 * Checks the way of an update popup from the assets on disk to the player's answer. Cases write a
 * settings asset and a popup template into a temporary folder; UpdateNotifyHelper finds the
 * template's path in the settings, makes the popup and shows its view. That view is a test
 * component which notes the calls in a shared record and keeps the close callback, so a test
 * answers for the player by calling it. Answers then arrive in the fixture's results, and failures
 * in its captured log. The component types must be registered before a template is loaded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "shell/notice/UpdateNotifyHelper.h"
#include "tests/CaseNames.h"

namespace shell::test {
namespace {

using EResult = UpdateNotifyHelper::EResult;
using ::testing::ElementsAre;

// A popup that the test plays the player of: it keeps the close callback it was given.
struct PopupRecord {
    // Counts the calls that reach the view, so a test can tell a popup shown again from one that
    // just stayed up.
    int shows = 0;
    int hides = 0;
    UpdateNotifyHelper::Callback close;
};
// Global because the view is built from the template's JSON, which gives a test no chance to hand
// it an object to write to.
PopupRecord record;

// Both a component, so that a template can name it, and a popup view, so that the helper can find
// it on the popup by its interface.
class TestPopupView final : public engine::Component, public IUpdateNotifyPopupView {
    ENGINE_TYPE(TestPopupView)
public:
    void Show(UpdateNotifyHelper::Callback onCloseCallback) override {
        ++record.shows;
        // A later showing overwrites this, so a test that needs the earlier callback must copy it
        // first.
        record.close = std::move(onCloseCallback);
    }
    // Only counts. The stored callback stays, as a real view might also hold on to it after being
    // hidden.
    void Hide() override { ++record.hides; }
};

// A component that isn't a popup view.
class Plain final : public engine::Component {
    ENGINE_TYPE(Plain)
};

// Plain comes first, so the helper has to look past a component that isn't a view to find the one
// that is.
const char* kPopup = R"({"type": "GameObject", "object": {"name": "UpdatePopup",
  "components": [{"type": "Plain", "fields": {}}, {"type": "TestPopupView", "fields": {}}]}})";
// Loads well but has no view, which is the last thing that can go wrong when the popup is made.
const char* kPlain = R"({"type": "GameObject", "object": {"name": "PlainPopup",
  "components": [{"type": "Plain", "fields": {}}]}})";

class UpdateNotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        engine::TypeRegistry::Get().Add<TestPopupView>();
        engine::TypeRegistry::Get().Add<Plain>();
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for cases within one process.
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("shell-notice-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        // The cases reuse the same asset paths with other contents, so nothing loaded by an
        // earlier case may remain.
        engine::Resources::UnloadAll();
        // The folder itself isn't created here. Asset makes it when needed, and the case without
        // settings runs with no folder at all.
        engine::Resources::SetRoot(root);
        record = {};
    }
    void TearDown() override {
        engine::ResetRuntime();
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot({});
        std::filesystem::remove_all(root);
        // The record outlives the fixture, so it must not keep a callback that could lead back to
        // it.
        record = {};
    }
    void Asset(const std::string& path, const std::string& text) {
        const auto file = root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the helper reads it.
        std::ofstream(file) << text;
    }
    // The path goes into the JSON as it is, so it must not contain quotes or backslashes.
    void Settings(const std::string& prefabPath) {
        Asset("Marrowind/UpdateNotifySettings",
              R"({"type": "UpdateNotifySettings", "fields": {"_viewPrefabPath": ")" + prefabPath + R"("}})");
    }
    // A shown popup whose view kept its close callback.
    void ShowWorkingPopup() {
        Settings("UI/UpdatePopup");
        Asset("UI/UpdatePopup", kPopup);
        UpdateNotifyHelper::ShowPopup(Receiver());
        ASSERT_TRUE(UpdateNotifyHelper::IsVisiblePopup());
        ASSERT_TRUE(record.close);
    }
    // The callback points at the fixture, so it may be called only while the case is running.
    UpdateNotifyHelper::Callback Receiver() {
        return [this](EResult result) { results.push_back(result); };
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.type == engine::LogType::Error) lines.push_back(entry.condition);
        return lines;
    }
    // Matches the start of the name, so a copy with something added after the template's name
    // counts too. Objects already destroyed are left out.
    static size_t Popups() {
        size_t count = 0;
        for (auto* object : engine::World::Get().SceneObjects())
            if (object->IsAlive() && object->name.rfind("UpdatePopup", 0) == 0) ++count;
        return count;
    }

    std::filesystem::path root;
    std::vector<EResult> results;
    engine::LogCapture log;
};

struct ChoiceCase {
    std::string name;
    EResult choice;
};
// Makes the test framework print the case's name instead of the bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class PlayerChoice : public UpdateNotifyTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PlayerChoice, ReachesTheCallerOnceAndClosesThePopup) {
    ShowWorkingPopup();
    EXPECT_TRUE(results.empty());
    record.close(GetParam().choice);
    record.close(GetParam().choice);  // a view that calls twice is heard once
    EXPECT_THAT(results, ElementsAre(GetParam().choice));
    EXPECT_FALSE(UpdateNotifyHelper::IsVisiblePopup());
    // The second close is ignored silently; it isn't logged as an error.
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(UpdateNotify, PlayerChoice,
                         ::testing::Values(ChoiceCase{"update", EResult::Update}, ChoiceCase{"not now", EResult::NotNow}),
                         tests::ByName());

// The second caller is answered at once, inside ShowPopup. Its callback must not replace the first
// one, and the view isn't shown a second time.
TEST_F(UpdateNotifyTest, ShowingWhileShownAnswersNotNowAndLeavesThePopupAlone) {
    ShowWorkingPopup();
    std::vector<EResult> second;
    UpdateNotifyHelper::ShowPopup([&](EResult result) { second.push_back(result); });
    EXPECT_THAT(second, ElementsAre(EResult::NotNow));
    EXPECT_EQ(record.shows, 1);
    EXPECT_TRUE(UpdateNotifyHelper::IsVisiblePopup());
    record.close(EResult::Update);  // the first caller still gets the player's choice
    EXPECT_THAT(results, ElementsAre(EResult::Update));
}

TEST_F(UpdateNotifyTest, HidingWhenNothingIsShownDoesNothing) {
    ShowWorkingPopup();
    record.close(EResult::NotNow);
    UpdateNotifyHelper::HidePopup();
    // The popup object still exists after being closed, yet its view isn't called: what counts is
    // whether it is shown.
    EXPECT_EQ(record.hides, 0);
    UpdateNotifyHelper::HidePopup();  // and with no popup made at all
    EXPECT_EQ(record.hides, 0);
}

TEST_F(UpdateNotifyTest, AfterHidingTheEarlierCallbackIsNeverCalled) {
    ShowWorkingPopup();
    // A copy, because the second showing below replaces record.close.
    const auto staleClose = record.close;
    UpdateNotifyHelper::HidePopup();
    EXPECT_EQ(record.hides, 1);
    EXPECT_FALSE(UpdateNotifyHelper::IsVisiblePopup());
    staleClose(EResult::Update);
    // Hiding from code is not a choice of the player, so the caller gets no answer, not even
    // NotNow.
    EXPECT_TRUE(results.empty());

    // Nor does the earlier showing's close end a later showing.
    std::vector<EResult> later;
    UpdateNotifyHelper::ShowPopup([&](EResult result) { later.push_back(result); });
    // A popup is visible again at this point, so checking visibility alone wouldn't stop the old
    // callback. Each close has to belong to its own showing.
    staleClose(EResult::Update);
    EXPECT_TRUE(UpdateNotifyHelper::IsVisiblePopup());
    record.close(EResult::NotNow);
    EXPECT_THAT(later, ElementsAre(EResult::NotNow));
    EXPECT_TRUE(results.empty());
}

TEST_F(UpdateNotifyTest, OnePopupIsMadeKeptAcrossLoadsAndShownAgain) {
    ShowWorkingPopup();
    record.close(EResult::NotNow);
    UpdateNotifyHelper::ShowPopup();  // no callback: nothing to tell
    EXPECT_TRUE(UpdateNotifyHelper::IsVisiblePopup());
    // Closing must also work when the caller gave no callback.
    record.close(EResult::Update);
    EXPECT_EQ(record.shows, 2);
    // Two showings but one object: closing hides the popup and the next ShowPopup uses it again.
    ASSERT_EQ(Popups(), 1u);
    for (auto* object : engine::World::Get().SceneObjects())
        if (object->name.rfind("UpdatePopup", 0) == 0) {
            EXPECT_TRUE(object->keepAcrossLoads());
        }
}

TEST_F(UpdateNotifyTest, APopupDestroyedWhileShownIsMadeAgain) {
    ShowWorkingPopup();
    for (auto* object : engine::World::Get().SceneObjects())
        if (object->name.rfind("UpdatePopup", 0) == 0) engine::Object::Destroy(object);
    // Destroy only marks the object. This removes it now, without stepping a frame.
    engine::World::Get().FlushDestroyed();
    // The helper must notice by itself that its popup is gone, since no close or hide was called.
    EXPECT_FALSE(UpdateNotifyHelper::IsVisiblePopup());
    UpdateNotifyHelper::ShowPopup(Receiver());
    EXPECT_EQ(record.shows, 2);
    EXPECT_TRUE(UpdateNotifyHelper::IsVisiblePopup());
    EXPECT_EQ(Popups(), 1u);
}

struct FailureCase {
    std::string name;
    // No value and an empty text are different cases: the first writes no settings asset, the
    // second writes one whose path is empty.
    std::optional<std::string> prefabPath;  // none: no settings asset
    std::string templateText;               // written at "UI/Popup" when not empty
    std::string error;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ViewFailure : public UpdateNotifyTest, public ::testing::WithParamInterface<FailureCase> {};

// Asks twice, because a failure must not be remembered: the second call tries the whole load
// again, logs the same error and answers NotNow again.
TEST_P(ViewFailure, IsLoggedAnswersNotNowAndIsTriedAgain) {
    if (GetParam().prefabPath) Settings(*GetParam().prefabPath);
    if (!GetParam().templateText.empty()) Asset("UI/Popup", GetParam().templateText);
    UpdateNotifyHelper::ShowPopup(Receiver());
    UpdateNotifyHelper::ShowPopup(Receiver());
    EXPECT_THAT(results, ElementsAre(EResult::NotNow, EResult::NotNow));
    EXPECT_THAT(Errors(), ElementsAre(GetParam().error, GetParam().error));
    EXPECT_FALSE(UpdateNotifyHelper::IsVisiblePopup());
    // A copy made before the missing view was noticed is only marked as destroyed, so it has to be
    // flushed before the objects are counted.
    engine::World::Get().FlushDestroyed();
    EXPECT_EQ(engine::World::Get().SceneObjects().size(), 0u);  // no useless copies left behind
}

// The cases follow the order of the load: settings, path, template, view. A path to an asset of
// the wrong type gives the same error as a path to nothing.
INSTANTIATE_TEST_SUITE_P(
    UpdateNotify, ViewFailure,
    ::testing::Values(
        FailureCase{"no settings asset", std::nullopt, "", "[UpdateNorifyHelper.TryLoadView] 셋팅 로드에 실패했습니다."},
        FailureCase{"no template path", "", kPopup, "[UpdateNorifyHelper.TryLoadView] 셋팅에 프리팹 경로가 없습니다."},
        FailureCase{"template missing", "UI/Missing", kPopup,
                    "[UpdateNorifyHelper.TryLoadView] 뷰 프리팹 로드에 실패했습니다. 경로 : UI/Missing"},
        FailureCase{"path names a settings asset", "Marrowind/UpdateNotifySettings", "",
                    "[UpdateNorifyHelper.TryLoadView] 뷰 프리팹 로드에 실패했습니다. 경로 : Marrowind/UpdateNotifySettings"},
        FailureCase{"template without a popup view", "UI/Popup", kPlain,
                    "[UpdateNotifyHelper.TryLoadView] 뷰에서 IUpdateNotifyPopupView 를 찾지 못했습니다. 경로 : UI/Popup"}),
    tests::ByName());

// The first call fails for want of a settings asset. The files are written after that, and the
// next call must find them without any reset in between.
TEST_F(UpdateNotifyTest, AViewMadeLaterIsUsedByTheNextShow) {
    UpdateNotifyHelper::ShowPopup(Receiver());
    EXPECT_THAT(results, ElementsAre(EResult::NotNow));
    ShowWorkingPopup();
    EXPECT_EQ(record.shows, 1);
}

}  // namespace
}  // namespace shell::test
