#pragma once
// A clean runtime with a resources folder of the case's own, and frames of exactly 1/64 s, so that the
// overlay's 0.25 s fades take 16 frames and the toast's 2 s hold 128.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/World.h"

namespace shell::test {

inline constexpr float kFrame = 1.0f / 64.0f;

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("shell-overlay-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(root);
        Asset("Sprites/Square", R"({"type": "Sprite", "fields": {"texture": "Builtin/RoundedRect", "size": [64, 64]}})");
        Asset("Sprites/Picture", R"({"type": "Sprite", "fields": {"texture": "Builtin/Circle", "size": [256, 256]}})");
        // The frame before the first call: calls made now see a frame of kFrame, as they would in a game.
        Frames(1);
    }
    void TearDown() override {
        engine::ResetRuntime();
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot({});
        std::filesystem::remove_all(root);
    }

    void Asset(const std::string& path, const std::string& text) {
        const auto file = root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The project's own assets folder, for the cases that check the shipped templates and settings.
    static void UseShippedAssets() {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(HOSPITAL_SHIPPED_ASSETS);
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(kFrame);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
                lines.push_back(entry.condition);
        return lines;
    }
    static size_t LiveObjects() {
        engine::World::Get().FlushDestroyed();
        size_t count = 0;
        for (auto* object : engine::World::Get().SceneObjects(true))
            if (object->IsAlive()) ++count;
        return count;
    }

    std::filesystem::path root;
    engine::LogCapture log;
};

}  // namespace shell::test
