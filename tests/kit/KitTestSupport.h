#pragma once
// Shared fixture of the kit's tests: a clean runtime, empty kit queues, one KSystem driving them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "kit/update/KApi.h"
#include "kit/update/KAsync.h"
#include "kit/update/KSystem.h"
#include "kit/update/KUpdate.h"

namespace kit::test {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        KUpdate::Clear();
        KAsync::Clear();
        KApi::Clear();
        system = engine::GameObject::Create("KSystem")->AddComponent<KSystem>();
    }
    void TearDown() override {
        engine::ResetRuntime();
        KUpdate::Clear();
        KAsync::Clear();
        KApi::Clear();
    }
    void Frames(int count = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }
    // Texts of the logged lines of one type, in order.
    std::vector<std::string> Lines(engine::LogType type) const {
        std::vector<std::string> lines;
        for (const auto& entry : log.entries())
            if (entry.type == type) lines.push_back(entry.condition);
        return lines;
    }
    std::vector<std::string> Warnings() const { return Lines(engine::LogType::Warning); }

    engine::LogCapture log;
    KSystem* system = nullptr;
};

}  // namespace kit::test
