// The interface generator's settings asset, loaded on first use from the resources.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.h"
#include "shell/ui/UIGeneratorSettings.h"
#include "tests/shell/ui/UiComponentsTestSupport.h"

namespace shell::test {
namespace {

// A resources folder of its own, so that the case decides whether the asset is there.
class GeneratorSettingsTest : public UiComponentsTest {
protected:
    // The folder is made here because writing a file does not create its parents. Loaded resources
    // are dropped before the root changes, so that an earlier test's settings are not handed out
    // in place of this folder's.
    void SetUp() override {
        UiComponentsTest::SetUp();
        previousRoot_ = engine::Resources::root();
        root_ = std::filesystem::temp_directory_path() / ("ui-generator-" + std::to_string(getpid()));
        std::filesystem::create_directories(root_ / "UIv2");
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(root_);
    }
    // Settings loaded from the temporary folder are dropped as well, so that later tests do not
    // see them. The base fixture is torn down last, the reverse of SetUp.
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
        UiComponentsTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the asset is complete on disk
    // before a case asks for it.
    void WriteAsset(const std::string& json) { std::ofstream(root_ / "UIv2" / "UIGeneratorSettings.json") << json; }

    std::filesystem::path previousRoot_, root_;
};

TEST_F(GeneratorSettingsTest, AMissingAssetIsLoggedAndGivesNone) {
    EXPECT_EQ(UIGeneratorSettings::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[SkinSettings] ."));
    // Exactly one message: a missing asset must not be reported twice.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(GeneratorSettingsTest, TheAssetIsLoadedOnceWithItsTokenLists) {
    WriteAsset(R"({"type": "UIGeneratorSettings", "fields": {
        "_tokenDataList": [{"Key": "Btn", "ClassName": "Button", "Namespace": "UnityEngine.UI"},
                           {"Key": "Txt", "ClassName": "Text", "Namespace": "UnityEngine.UI"}],
        "_ignoreTokenList": ["Deco", "Bg"]}})");
    UIGeneratorSettings* settings = UIGeneratorSettings::Instance();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->TokenDataList().size(), 2u);
    EXPECT_EQ(settings->TokenDataList()[0].Key, "Btn");
    EXPECT_EQ(settings->TokenDataList()[1].ClassName, "Text");
    EXPECT_EQ(settings->TokenDataList()[1].Namespace, "UnityEngine.UI");
    // The order of the file is kept.
    EXPECT_EQ(settings->IgnoreTokenList(), (std::vector<std::string>{"Deco", "Bg"}));
    // A second request must return the same object, not a fresh copy.
    EXPECT_EQ(UIGeneratorSettings::Instance(), settings);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(GeneratorSettingsTest, ABrokenAssetIsExplainedAndGivesNone) {
    // The list holds numbers where strings belong, so the file is found and parsed but its field
    // cannot be read.
    WriteAsset(R"({"type": "UIGeneratorSettings", "fields": {"_ignoreTokenList": [1, 2]}})");
    EXPECT_EQ(UIGeneratorSettings::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "UIGeneratorSettings.json"));
    // The message for a missing asset follows too, so callers see both failures in the same way,
    // with the file's name as the extra clue.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "[SkinSettings] ."));
}

}  // namespace
}  // namespace shell::test
