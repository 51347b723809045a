#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"

namespace shell::test {

// A token of the bot-token form, made here so that no token-like text sits in the sources.
inline std::string BotToken(char key = 'k') {
    return "xoxb-" + std::string(13, '1') + "-" + std::string(13, '2') + "-" + std::string(23, key) + "Z";
}

// A clean runtime, a fresh temporary folder and everything logged kept for the checks.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("shell-report-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        engine::ResetRuntime();
        std::filesystem::remove_all(root);
    }
    void Frames(int count = 1, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }
    // Frames until `done`, for at most ten seconds of real time.
    template <class Done>
    bool FramesUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries()) lines.push_back(entry.condition);
        return lines;
    }

    std::filesystem::path root;
    engine::LogCapture log;
};

}  // namespace shell::test
