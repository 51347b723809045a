#pragma once
// The audio manager's tests: silent audio, an assets folder of their own with WAV clips at 1000 Hz
// (lengths are exact), and a file preference store, so that a "restart" can reopen it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Register.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "shell/audio/AudioManager.h"
#include "tests/CaseNames.h"

namespace shell::test {

class AudioTest : public ::testing::Test {
protected:
    // Frames of 0.05 s add up exactly enough for clips of whole tenths.
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
        engine::AudioDevice::DisableForTests();
        engine::RegisterAudioTypes();
        engine::ResetRuntime();
        std::string pattern = (std::filesystem::temp_directory_path() / "shell-audio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "assets" / "Sounds");
        engine::Resources::SetRoot(dir_ / "assets");
        engine::PlayerPrefs::Open(dir_ / "data");
    }
    void TearDown() override {
        engine::ResetRuntime();
        engine::Time::timeScale = 1.0f;
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot({});
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }

    // Writes assets/Sounds/<name>.wav and answers its resources path, "Sounds/<name>".
    std::string WriteClip(const std::string& name, float seconds = 1.0f) {
        std::vector<float> samples(static_cast<size_t>(seconds * 1000.0f + 0.5f), 0.25f);
        engine::WriteWavFile(dir_ / "assets" / "Sounds" / (name + ".wav"), samples, 1, 1000);
        return "Sounds/" + name;
    }
    std::vector<std::string> WriteClips(int count, const std::string& prefix = "clip", float seconds = 1.0f) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) paths.push_back(WriteClip(prefix + std::to_string(i), seconds));
        return paths;
    }

    // A restart of the process: the scene is gone and the store is read again from its file.
    void Restart() {
        engine::ResetRuntime();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(dir_ / "data");
    }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }
    std::vector<std::string> Warnings() const {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.type == engine::LogType::Warning) lines.push_back(entry.condition);
        return lines;
    }
    static std::string NameOf(const AudioPlayInfo& info) {
        return info.Source() ? info.Source()->gameObject()->name : std::string("(none)");
    }

    engine::LogCapture log;
    std::filesystem::path dir_;
};

}  // namespace shell::test
