/*
 * Gives the animation tests a fresh runtime, a scratch asset directory and a record of the
 * animation events that fired. A test writes controller text to disk, loads it through Resources,
 * puts it on an object and steps the frame loop by hand. Events arrive in EventRelay methods,
 * which append to one static journal; the fixture clears it before each test, and relays on
 * different objects share it in firing order.
 */
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Register.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine::test {

// Receives animation events the way the game's relay components do, and records them.
class EventRelay : public Component {
    ENGINE_TYPE(EventRelay)
public:
    // Static, so the entries outlive the relay: after DestroySelf the test can still read what was
    // recorded.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    // Events find their method by these strings. A function name not added here, such as "Nobody",
    // counts as having no receiver.
    void Methods(MethodTable& m) override {
        m.Add("Hit", &EventRelay::Hit);
        m.Add("Say", &EventRelay::Say);
        m.Add("Count", &EventRelay::Count);
        m.Add("Scale", &EventRelay::Scale);
        m.Add("HideSelf", &EventRelay::HideSelf);
        m.Add("DestroySelf", &EventRelay::DestroySelf);
    }
    void Hit() { journal().push_back("Hit"); }
    void Say(std::string text) { journal().push_back("Say(" + text + ")"); }
    void Count(int n) { journal().push_back("Count(" + std::to_string(n) + ")"); }
    // std::to_string writes six decimals, so 1.5 becomes "1.500000" and is cut to "1.50".
    void Scale(float f) { journal().push_back("Scale(" + std::to_string(f).substr(0, 4) + ")"); }
    void HideSelf() {
        journal().push_back("HideSelf");
        gameObject()->SetActive(false);
    }
    void DestroySelf() {
        journal().push_back("DestroySelf");
        Object::Destroy(gameObject());
    }
};

// Runs a callback in its Update, to act as game code does during the frame.
class UpdateHook : public Component {
    ENGINE_TYPE(UpdateHook)
public:
    std::function<void()> onUpdate;
    void Update() override {
        // Calling an empty std::function throws, so a hook without a callback does nothing.
        if (onUpdate) onUpdate();
    }
};

class AnimTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        ResetRuntime();
        RegisterAnimTypes();
        TypeRegistry::Get().Add<EventRelay>();
        EventRelay::journal().clear();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized suites and tests have slashes in their names, which would turn into nested
        // directories.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("anim-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(dir);
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        // The runtime is reset while the loaded controllers still exist; only then are the assets
        // unloaded and their files removed.
        ResetRuntime();
        Resources::UnloadAll();
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }

    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((dir / relative).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything loads it.
        std::ofstream(dir / relative) << text;
    }
    AnimatorController* Controller(const std::string& text, const std::string& name = "Test") {
        Write("Controllers/" + name + ".controller", text);
        return dynamic_cast<AnimatorController*>(Resources::LoadOrThrow("Controllers/" + name));
    }
    // A new object carrying an Animator that plays `text`, and the relay that receives its events.
    Animator* MakeAnimator(const std::string& text, const std::string& objectName = "Body") {
        // The object's name also names the controller file, so two animators made under one name
        // in a test write to the same file.
        AnimatorController* controller = Controller(text, objectName);
        GameObject* object = GameObject::Create(objectName);
        object->AddComponent<EventRelay>();
        auto* animator = object->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller;
        return animator;
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }
    std::vector<std::string>& journal() { return EventRelay::journal(); }
};

}  // namespace engine::test
