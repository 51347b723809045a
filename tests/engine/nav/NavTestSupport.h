#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifierVolume.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Register.h"
#include "engine/scene/GameObject.h"

namespace engine::test {

// A clean runtime per case, a floor to walk on and helpers to place furniture and agents.
class NavTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override {
        ResetRuntime();
        RegisterNavTypes();
        NavMesh::autoRebuild = true;
    }
    void TearDown() override {
        ResetRuntime();
        NavMesh::autoRebuild = true;
        Time::timeScale = 1.0f;
    }

    // A floor of sizeX by sizeZ metres centred on `at`; agents 0.3 m wide, as the hospital's people.
    NavMeshSurface* Floor(float sizeX = 20.0f, float sizeZ = 20.0f, Vector3 at = Vector3::zero) {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition(at);
        auto* surface = floor->AddComponent<NavMeshSurface>();
        surface->size = Vector3(sizeX, 0.0f, sizeZ);
        surface->agentRadius = 0.3f;
        return surface;
    }
    GameObject* Box(const std::string& name, Vector3 center, Vector3 size, bool active = true) {
        GameObject* box = GameObject::Create(name);
        box->transform()->SetPosition(center);
        box->AddComponent<NavMeshObstacle>()->size = size;
        if (!active) box->SetActive(false);
        return box;
    }
    NavMeshAgent* Agent(const std::string& name, Vector3 at, float radius = 0.3f) {
        GameObject* body = GameObject::Create(name);
        body->transform()->SetPosition(at);
        auto* agent = body->AddComponent<NavMeshAgent>();
        agent->radius = radius;
        return agent;
    }

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }
    // Steps until `done` holds; false when it did not within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            FrameLoop::Get().Step(kFrame);
        }
        return done();
    }
};

// Flat distance on the floor plane.
inline float FlatDistance(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }

}  // namespace engine::test
