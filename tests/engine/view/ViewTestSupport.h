/*
 * Gives view tests a fixture that resets the runtime and the screen around each case and registers
 * the view types, plus a vector comparison that checks each axis on its own.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/view/Register.h"
#include "engine/view/Screen.h"

namespace engine::test {

// A clean runtime and the default 1080 x 1920 portrait screen for every case.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        Screen::ResetToDefaults();
        RegisterViewTypes();
    }
    void TearDown() override {
        ResetRuntime();
        Screen::ResetToDefaults();
    }
    // Runs whole frames of `dt` seconds each; a `dt` of zero still runs the frame but lets no time
    // pass.
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual.ToString("F4");
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual.ToString("F4");
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << actual.ToString("F4");
}

}  // namespace engine::test
