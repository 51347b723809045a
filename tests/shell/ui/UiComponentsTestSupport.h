/*
 * Sets up and takes down the engine round each case that derives from the fixture. Set-up resets
 * the runtime, fixes the screen, registers the types and builds the canvas, in that order, and
 * then runs one frame. Cases add elements under the canvas, step time by hand and read the
 * captured log.
 */
#pragma once
// A clean runtime with a 1000 x 2000 screen and an overlay canvas for the interface components' cases.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "engine/view/Screen.h"
#include "shell/ui/Register.h"

namespace shell::test {

class UiComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        engine::Screen::ResetToDefaults();
        engine::Screen::SetResolution(1000, 2000, false);
        engine::RegisterViewTypes();
        engine::RegisterUiTypes();
        // The shell's own registration, found from the enclosing namespace; the qualified call
        // above is the engine's.
        RegisterUiTypes();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        Frames(1);  // every case starts inside a running frame loop
    }
    void TearDown() override {
        engine::ResetRuntime();
        engine::Screen::ResetToDefaults();
    }
    // The default step is 1/16 second, exact in binary, so 16 frames add up to one second without
    // rounding.
    static void Frames(int count, float dt = 0.0625f) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }
    // An element of `size` under `parent`.
    static engine::RectTransform* Element(const std::string& name, engine::GameObject* parent,
                                          engine::Vector2 size = {100, 100}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        // A null parent leaves the element at the root.
        if (parent) object->transform()->SetParent(parent->transform(), false);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta(size);
        return rect;
    }

    // Built with the fixture, before SetUp runs.
    engine::LogCapture log;
    engine::GameObject* canvas = nullptr;
};

}  // namespace shell::test
