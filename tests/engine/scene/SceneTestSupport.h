/*
 * Gives the scene tests a component that journals its hooks and a fixture that runs each test in a
 * fresh runtime. Probe writes to one static journal, which the fixture clears before each test and
 * other test components may share. Tests advance time only through Frames, which steps the frame
 * loop.
 */
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine::test {

// Records every hook it receives into a shared journal, as "name:Hook".
class Probe : public Component {
    ENGINE_TYPE(Probe)
public:
    // The list lives as long as the program and outlasts every runtime reset, so entries would
    // carry over into the next test if SetUp did not clear it.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label = "probe";
    int updates = 0;
    int fixedUpdates = 0;
    Ref<GameObject> other;
    std::vector<int> numbers;
    void Fields(FieldVisitor& v) override {
        v("label", label);
        v("other", other);
        v("numbers", numbers);
    }
    void Methods(MethodTable& m) override {
        m.Add("Poke", &Probe::Poke);
        m.Add("SetLabel", &Probe::SetLabel);
    }
    void Poke() { Log("Poke"); }
    void SetLabel(std::string text) { label = text; }

    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override {
        ++updates;
        Log("Update");
    }
    // Counts without journaling, so the number of fixed steps that fit into a frame does not alter
    // the journals the tests expect.
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { journal().push_back(label + ":" + hook); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        // Registered after the reset, so the type is known by name whatever the reset has cleared.
        TypeRegistry::Get().Add<Probe>();
        Probe::journal().clear();
    }
    void TearDown() override { ResetRuntime(); }
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }
    std::vector<std::string>& journal() { return Probe::journal(); }
};

}  // namespace engine::test
