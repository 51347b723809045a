/*
 * Gives the physics tests a fresh engine for each test, helpers that build common objects, and a
 * component that records trigger hooks. SetUp and TearDown both reset the global runtime and layer
 * names, since that state outlives a single test. Tests then create objects, advance time through
 * Steps, and read transforms, queries or the journal, which all probes share.
 */
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine::test {

// Records every trigger hook into a shared journal as "label:Enter:OtherObject".
class TriggerProbe : public Component {
    ENGINE_TYPE(TriggerProbe)
public:
    // One list for all probes keeps the order of hooks across objects. It is static, so SetUp has
    // to empty it.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label = "probe";
    int enters = 0, stays = 0, exits = 0;
    std::function<void(Collider&)> onEnter;  // lets a test act from inside a hook

    void OnTriggerEnter(Collider& other) override {
        ++enters;
        Log("Enter", other);
        // Runs after the count and the log entry, so anything the callback sets off is recorded
        // later than this Enter. Calling an empty std::function would throw.
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override {
        ++stays;
        Log("Stay", other);
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        Log("Exit", other);
    }

private:
    void Log(const char* hook, Collider& other) {
        // Stores the name as text, so an entry stays readable after the other object is destroyed.
        journal().push_back(label + ":" + hook + ":" + other.gameObject()->name);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr int kZoneLayer = 8;

    void SetUp() override {
        ResetRuntime();
        Layers::ResetToDefaults();
        // Must follow ResetToDefaults, which would wipe the name again.
        Layers::names()[kZoneLayer] = "Zone";
        RegisterPhysicsTypes();
        TriggerProbe::journal().clear();
    }
    void TearDown() override {
        ResetRuntime();
        Layers::ResetToDefaults();
    }

    // One frame of exactly one physics step.
    void Steps(int count) {
        // A longer frame would run several physics steps: 0.1 gives five. A count of 0 does
        // nothing.
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(Time::fixedDeltaTime);
    }
    std::vector<std::string>& journal() { return TriggerProbe::journal(); }

    // Without a Rigidbody the box is static. The size is the full edge length, so 0.2 at x = 3
    // puts the near face at 2.9.
    static GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return object;
    }
    static GameObject* Zone(const std::string& name, const Vector3& position, const Vector3& size = {2, 1, 2}) {
        GameObject* zone = Box(name, position, size, true);
        zone->layer = kZoneLayer;
        return zone;
    }
    // A round body (the player's shape) with its rotation frozen.
    static GameObject* Mover(const std::string& name, const Vector3& position, bool kinematic = false,
                             float radius = 0.5f) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        auto* body = object->AddComponent<Rigidbody>();
        body->isKinematic = kinematic;
        // Keeps contacts from turning the body.
        body->SetFreezeRotation(true);
        object->AddComponent<SphereCollider>()->radius = radius;
        return object;
    }
    static TriggerProbe* Probe(GameObject* object, const std::string& label) {
        auto* probe = object->AddComponent<TriggerProbe>();
        probe->label = label;
        return probe;
    }
    // Callers use the result unchecked, so the object must carry a Rigidbody itself.
    static Rigidbody* BodyOf(GameObject* object) { return object->GetComponent<Rigidbody>(); }
};

}  // namespace engine::test
