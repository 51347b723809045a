#pragma once
// Small game scenes built in code: a camera, the player with its body and anchors, the managers, zone
// triggers. Objects are built detached, their scene-set fields applied, then attached, as a scene file
// would do it. Frames run at fixed times through the real frame loop, physics and routines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/tween/Register.h"
#include "engine/view/Camera.h"
#include "game/frame/MoneyManager.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Register.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/Register.h"

namespace game::test {

using engine::GameObject;
using engine::Vector3;

class GameTest : public ::testing::Test {
protected:
    static constexpr int kPlayerLayer = 6;
    static constexpr int kZoneLayer = 7;
    static constexpr int kMoneyLayer = 15;

    void SetUp() override {
        engine::ResetRuntime();
        engine::PlayerPrefs::OpenInMemory();
        engine::Layers::ResetToDefaults();
        engine::Layers::names()[kPlayerLayer] = "Player";
        engine::Layers::names()[kZoneLayer] = "Zone";
        engine::Layers::names()[kMoneyLayer] = "Money";
        engine::RegisterPhysicsTypes();
        engine::RegisterTweenTypes();
        RegisterFrameTypes();
        RegisterPlayerTypes();
    }
    void TearDown() override {
        engine::ResetRuntime();
        engine::PlayerPrefs::Close();
        engine::Layers::ResetToDefaults();
    }

    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }

    // Builds `root` (detached) and its fields, then brings it into the scene: Awake runs now.
    static void Attach(GameObject* root) { engine::World::Get().Attach(root); }

    // A main camera at `position` turned by `euler` degrees.
    engine::Camera* MakeCamera(const Vector3& position, const Vector3& euler) {
        GameObject* object = GameObject::CreateDetached("Main Camera");
        object->tag = "MainCamera";
        object->transform()->SetPosition(position);
        object->transform()->SetEulerAngles(euler);
        auto* camera = object->AddComponent<engine::Camera>();
        Attach(object);
        return camera;
    }

    // The player: a code-driven body with a small box, the three anchors as children.
    // `extra` adds components before the player is created (an animator, a treatment).
    PlayerControl* MakePlayer(const Vector3& position, float standTime = 0.5f, float maxSpeed = 10.0f,
                              const std::function<void(GameObject*)>& extra = {}) {
        GameObject* object = GameObject::CreateDetached("Player");
        object->layer = kPlayerLayer;
        object->transform()->SetPosition(position);
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        object->AddComponent<engine::BoxCollider>()->size = Vector3(0.5f, 2.0f, 0.5f);
        GameObject* stackSlot = Child(object, "StackSlot", Vector3(0.0f, 1.0f, -0.5f));
        GameObject* cursor = Child(object, "StackSlotCursor", Vector3(0.0f, 1.0f, -0.5f));
        GameObject* attach = Child(object, "AttachSlot", Vector3(0.0f, 1.0f, 0.5f));
        auto* control = object->AddComponent<PlayerControl>();
        engine::ApplyFields(*control,
                            {{"STAND_TIME", standTime},
                             {"_maxSpeed", maxSpeed},
                             {"_stackSlot", "slot"},
                             {"_stackSlotCursor", "cursor"},
                             {"_attachSlot", "attach"}},
                            {{"slot", stackSlot}, {"cursor", cursor}, {"attach", attach}});
        if (extra) extra(object);
        Attach(object);
        return control;
    }

    PlayerManager* MakePlayerManager(PlayerControl* player, int maxCount = 10) {
        GameObject* object = GameObject::CreateDetached("PlayerManager");
        auto* manager = object->AddComponent<PlayerManager>();
        std::map<std::string, engine::Object*> refs;
        nlohmann::json fields = {{"_maxCount", maxCount}};
        if (player) {
            fields["_player"] = "player";
            refs["player"] = player->gameObject();
        }
        engine::ApplyFields(*manager, fields, refs);
        Attach(object);
        return manager;
    }

    MoneyManager* MakeMoneyManager(int perBill, int startMoney = 0) {
        auto money = std::make_unique<MoneyScriptable>();
        money->PerBill = perBill;
        money->StartMoney = startMoney;
        GameObject* object = GameObject::CreateDetached("MoneyManager");
        auto* manager = object->AddComponent<MoneyManager>();
        engine::ApplyFields(*manager, {{"_moneyValue", "money"}}, {{"money", money.get()}});
        moneyAssets_.push_back(std::move(money));
        Attach(object);
        return manager;
    }

    // A banknote pool of `amount` pre-created copies, parked under a parent below the floor.
    PoolManager* MakePool(int amount) {
        moneyTemplate_ = GameObject::CreateDetached("Money");
        moneyTemplate_->layer = kMoneyLayer;
        GameObject* parent = GameObject::Create("Pool");
        parent->transform()->SetPosition(Vector3(0.0f, -10.0f, 0.0f));
        GameObject* object = GameObject::CreateDetached("PoolManager");
        auto* pool = object->AddComponent<PoolManager>();
        engine::ApplyFields(
            *pool, {{"_poolsToCreate", {{{"Object", "money"}, {"Amount", amount}}}}, {"_poolParent", "parent"}},
            {{"money", moneyTemplate_}, {"parent", parent}});
        Attach(object);
        return pool;
    }

    // How many banknotes of the pool are lent out (active).
    static int BanknotesOut() {
        int out = 0;
        for (const Pool& pool : PoolManager::Instance()->pools())
            for (const auto& object : pool.Objects)
                if (object && object->activeInHierarchy()) ++out;
        return out;
    }

    static GameObject* Child(GameObject* parent, const std::string& name, const Vector3& localPosition) {
        GameObject* child = GameObject::CreateDetached(name);
        engine::World::LinkParent(*child->transform(), parent->transform());
        child->transform()->SetLocalPosition(localPosition);
        return child;
    }

    // A trigger box on the "Zone" layer, detached (the caller adds its components, then attaches it).
    static GameObject* ZoneTrigger(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject* object = GameObject::CreateDetached(name);
        object->layer = kZoneLayer;
        object->transform()->SetPosition(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return object;
    }

    // Moves the player's body at once. The move its last frame asked for is replaced too, or the next
    // physics step would drive the body back to where it stood.
    static void Teleport(PlayerControl* player, const Vector3& position) {
        auto* body = player->GetComponent<engine::Rigidbody>();
        body->SetPosition(position);
        body->MovePosition(position);
    }

    static void Joystick(float x, float y) { engine::Input::SetJoystickDirection(engine::Vector2(x, y)); }

    std::vector<std::unique_ptr<MoneyScriptable>> moneyAssets_;
    GameObject* moneyTemplate_ = nullptr;
};

}  // namespace game::test
