#pragma once
// A small game scene for the presentation tests: the player manager, a scene camera with its brain,
// and helpers to build components whose scene-set fields are filled the way a scene file fills them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"
#include "engine/view/Screen.h"
#include "engine/view/VirtualCamera.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/Register.h"

namespace game::test {

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        engine::Screen::ResetToDefaults();
        engine::PlayerPrefs::OpenInMemory();
        RegisterPresentationTypes();
        player_ = engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
    }
    void TearDown() override {
        engine::ResetRuntime();
        engine::PlayerPrefs::Close();
    }

    // Frame times that add up exactly, so that timed waits end on the frame they should.
    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }

    // A component of type T on a new object, its fields set before it awakes.
    template <class T>
    T* Make(const std::string& name, const nlohmann::json& fields, std::map<std::string, engine::Object*> refs = {}) {
        engine::GameObject* object = engine::GameObject::CreateDetached(name);
        T* component = object->AddComponent<T>();
        engine::ApplyFields(*component, fields, std::move(refs));
        engine::World::Get().Attach(object);
        return component;
    }

    engine::VirtualCamera* MakeVirtualCamera(const std::string& name, int priority) {
        auto* cam = engine::GameObject::Create(name)->AddComponent<engine::VirtualCamera>();
        cam->Priority = priority;
        return cam;
    }

    // The scene camera with a brain that cuts, so the live camera changes on the frame it is chosen.
    engine::Camera* MakeSceneCamera() {
        engine::GameObject* object = engine::GameObject::Create("SceneCamera");
        object->tag = "MainCamera";
        auto* cam = object->AddComponent<engine::Camera>();
        auto* brain = object->AddComponent<engine::CameraBrain>();
        brain->blendStyle = engine::CameraBlendStyle::Cut;
        return cam;
    }

    bool CanControl() const { return player_->CanControl(); }

    PlayerManager* player_ = nullptr;
};

}  // namespace game::test
