#pragma once
// A clean app life for the shell's tests: a fresh runtime, an in-memory preference store, a data folder
// of the test's own, the shell's process state forgotten, and the local analytics store in that folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Register.h"
#include "engine/view/Screen.h"
#include "shell/analytics/Analytics.h"
#include "shell/analytics/LocalAnalytics.h"
#include "shell/bootstrap/App.h"
#include "shell/bootstrap/BuildSetting.h"
#include "shell/bootstrap/Register.h"
#include "shell/bootstrap/Services.h"
#include "shell/bootstrap/User.h"

namespace tests {

class ShellTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("shell-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        engine::ResetRuntime();
        engine::Screen::ResetToDefaults();
        std::filesystem::remove_all(dir);
        engine::Application::persistentDataPath = dir.string();
        engine::PlayerPrefs::OpenInMemory();
        engine::RegisterUiTypes();
        shell::RegisterBootstrapTypes();
        shell::App::ResetProcessState();
        shell::AppServices::Reset();
        shell::User::Reset();
        shell::Analytics::Reset();
        std::filesystem::create_directories(dir);
        shell::LocalAnalytics::StartWith(dir / shell::AnalyticsStore::kFileName, std::nullopt);
        // Reports of development builds are the reporter's own tests' business.
        shell::AppServices::Get().makeErrorReporter = {};
        version_ = engine::Application::version;
        UseRelease();
    }
    void TearDown() override {
        engine::ResetRuntime();
        shell::LocalAnalytics::Stop();
        shell::Analytics::Reset();
        engine::Resources::UnloadAll();
        engine::PlayerPrefs::Close();
        engine::Application::version = version_;
        engine::Application::ClearQuitRequest();
        engine::Application::persistentDataPath.clear();
        shell::BuildSetting::resourcePath = shell::BuildSetting::kDefaultPath;
        shell::AppServices::Reset();
        shell::App::ResetProcessState();
        shell::User::Reset();
        std::filesystem::remove_all(dir);
    }

    // The stored events of that name, oldest first.
    std::vector<shell::StoredEvent> Logged(const std::string& name) {
        std::vector<shell::StoredEvent> found;
        shell::LocalAnalytics::Store()->Flush();
        for (auto& e : shell::LocalAnalytics::Store()->Events())
            if (e.name == name) found.push_back(e);
        return found;
    }

    void UseRelease() { UseFlavour(shell::BuildSetting::kDefaultPath); }
    void UseDev() { UseFlavour("Marrowind/BuildSetting_Dev"); }
    void UseFlavour(const std::string& path) {
        engine::Resources::UnloadAll();
        shell::BuildSetting::resourcePath = path;
    }

    shell::App* MakeApp(const std::string& name = "App") { return engine::GameObject::Create(name)->AddComponent<shell::App>(); }

    // Frames as the headless host runs them: worker threads the frames wait for are back before the next.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            engine::FrameLoop::Get().Step(dt);
            engine::BackgroundWork::WaitUntilIdle(std::chrono::seconds(15));
        }
    }
    // Frames until App says it is initialised; the count, or -1 when it did not within `limit`.
    int FramesUntilInitialized(int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (shell::App::IsInitialized()) return i;
        }
        return -1;
    }

private:
    std::string version_;
};

}  // namespace tests
