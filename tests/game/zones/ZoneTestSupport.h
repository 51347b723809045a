#pragma once
// Zone scenes: the player and its managers, zone triggers with their components, money stacks beside
// a payer, unlock zones under a named parent, the progression manager.
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Register.h"
#include "game/frame/Constants.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/Register.h"
#include "game/zones/UnlockZone.h"
#include "game/zones/ZoneCollider.h"
#include "tests/game/player/GameTestSupport.h"

namespace game::test {

// Notes the calls that scene-bound event lists make, in order.
class Recorder : public engine::Component {
    ENGINE_TYPE(Recorder)
public:
    static std::vector<int>& notes() {
        static std::vector<int> n;
        return n;
    }
    void Methods(engine::MethodTable& m) override { m.Add("Note", &Recorder::Note); }
    void Note(int value) { notes().push_back(value); }
};

// A money stack whose grid steps are open to the test.
class OpenStack : public MoneyStack {
public:
    using Stack::NextSlot;
    using Stack::TakeTopStack;
    int finished = 0;
    // Lays `n` pooled banknotes at once, as the starting stack does.
    void Lay(int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* bill = PoolManager::Instance()->GetObject(PoolID::Money);
            bill->transform()->SetPosition(nextSlot());
            AddToStack(bill);
            NextSlot();
        }
    }

protected:
    void BeginStackOnly() override { ++finished; }
};

class ZoneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::RegisterUiTypes();
        RegisterZoneTypes();
        engine::TypeRegistry::Get().Add<Recorder>();
        Recorder::notes().clear();
        MakeCamera(Vector3(0.0f, 10.0f, -10.0f), Vector3(45.0f, 0.0f, 0.0f));
    }

    // Player first, so its step runs before the zones' in a frame.
    void MakePlayerAndManagers(const Vector3& at, float standTime = 0.05f, int perBill = 10, int startMoney = 0,
                               int poolSize = 50) {
        player = MakePlayer(at, standTime);
        manager = MakePlayerManager(player);
        MakeMoneyManager(perBill, startMoney);
        MakePool(poolSize);
    }

    // A zone-layer trigger with its collider and the zone component. The zone's visible part is a child
    // marking unless `hideWholeZone`, in which case it is the zone's own object.
    template <class T>
    T* MakeZone(const std::string& name, const Vector3& position, nlohmann::json fields,
                std::map<std::string, engine::Object*> refs = {}, bool hideWholeZone = false, float size = 2.0f,
                engine::Transform* parent = nullptr) {
        GameObject* object = ZoneTrigger(name, position, Vector3(size, 1.0f, size));
        if (parent) engine::World::LinkParent(*object->transform(), parent);
        object->AddComponent<ZoneCollider>();
        GameObject* marking = Child(object, name + "Marking", Vector3::zero);
        T* zone = object->AddComponent<T>();
        fields["_zoneCollider"] = "zoneSelf";
        fields["_zoneObject"] = hideWholeZone ? "zoneSelf" : "zoneMarking";
        refs["zoneSelf"] = object;
        refs["zoneMarking"] = marking;
        engine::ApplyFields(*zone, fields, refs);
        if (!parent) Attach(object);
        return zone;
    }

    // A stack with `slots` places per layer, 0.5 apart along x, its banknotes parented to a child.
    template <class T = OpenStack>
    T* MakeStack(const std::string& name, const Vector3& position, int slots) {
        GameObject* object = GameObject::CreateDetached(name);
        object->transform()->SetPosition(position);
        GameObject* bills = Child(object, "Bills", Vector3::zero);
        nlohmann::json slotNames = nlohmann::json::array();
        std::map<std::string, engine::Object*> refs{{"bills", bills}};
        for (int i = 0; i < slots; ++i) {
            const std::string slotName = "Slot" + std::to_string(i);
            refs[slotName] = Child(object, slotName, Vector3(0.5f * static_cast<float>(i), 0.0f, 0.0f));
            slotNames.push_back(slotName);
        }
        T* stack = object->AddComponent<T>();
        engine::ApplyFields(*stack, {{"_stackParent", "bills"}, {"_stackSlots", slotNames}}, refs);
        Attach(object);
        return stack;
    }

    MoneyZone* MakeMoneyZone(const std::string& name, const Vector3& position, MoneyStack* stack) {
        return MakeZone<MoneyZone>(name, position, {{"_moneyStack", "stack"}}, {{"stack", stack->gameObject()}});
    }

    // An unlock zone named "UnlockZone" under a parent `area` (the key of its stored progress), with a
    // world canvas holding its text and fill, objects to show and to hide, and an action noting 7.
    UnlockZone* MakeUnlockZone(const std::string& area, const Vector3& position, int price, float time, int points,
                               bool hideWholeZone = true) {
        GameObject* parent = GameObject::CreateDetached(area);
        GameObject* canvas = Child(parent, area + "Canvas", Vector3(0.0f, 0.1f, 0.0f));
        canvas->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
        GameObject* text = Child(canvas, "MoneyText", Vector3::zero);
        text->AddComponent<engine::Text>();
        GameObject* fill = Child(canvas, "Fill", Vector3::zero);
        fill->AddComponent<engine::Image>();
        unlocked = Child(parent, area + "Bed", Vector3::zero);
        unlocked->SetActive(false);
        disabled = Child(parent, area + "Wall", Vector3::zero);
        GameObject* recorder = Child(parent, "Recorder", Vector3::zero);
        recorder->AddComponent<Recorder>();
        UnlockZone* zone = MakeZone<UnlockZone>(
            "UnlockZone", position,
            {{"_canvas", "canvas"},
             {"_moneyText", "text"},
             {"_fill", "fill"},
             {"_toBeUnlocked", {"unlocked"}},
             {"_toBeDisabled", {"disabled"}},
             {"_unlockActions", {{{"target", "recorder"}, {"component", "Recorder"}, {"method", "Note"}, {"arg", 7}}}},
             {"_totalNeeded", price},
             {"_timeNeeded", time},
             {"_progressionPoints", points}},
            {{"canvas", canvas}, {"text", text}, {"fill", fill}, {"unlocked", unlocked}, {"disabled", disabled},
             {"recorder", recorder}},
            hideWholeZone, 2.0f, parent->transform());
        Attach(parent);
        return zone;
    }

    // The progression manager with `groups` level groups; group i holds one hidden object "Group<i>"
    // and an action noting i.
    ProgressionManager* MakeProgression(int groups, GameObject* beginStack = nullptr,
                                        const std::vector<GameObject*>& unlockTests = {}) {
        GameObject* object = GameObject::CreateDetached("ProgressionManager");
        GameObject* recorder = Child(object, "Recorder", Vector3::zero);
        recorder->AddComponent<Recorder>();
        std::map<std::string, engine::Object*> refs{{"recorder", recorder}};
        nlohmann::json unlocks = nlohmann::json::array();
        for (int i = 0; i < groups; ++i) {
            GameObject* member = GameObject::Create("Group" + std::to_string(i));
            member->SetActive(false);
            groupMembers.push_back(member);
            refs["group" + std::to_string(i)] = member;
            unlocks.push_back(
                {{"Array", {"group" + std::to_string(i)}},
                 {"UnlockActions",
                  {{{"target", "recorder"}, {"component", "Recorder"}, {"method", "Note"}, {"arg", i}}}}});
        }
        nlohmann::json fields = {{"_unlocks", unlocks}};
        if (beginStack) {
            fields["_beginMoneyStack"] = "begin";
            refs["begin"] = beginStack;
        }
        nlohmann::json tests = nlohmann::json::array();
        for (size_t i = 0; i < unlockTests.size(); ++i) {
            const std::string key = "test" + std::to_string(i);
            refs[key] = unlockTests[i];
            tests.push_back(key);
        }
        fields["_unlockTests"] = tests;
        auto* progression = object->AddComponent<ProgressionManager>();
        engine::ApplyFields(*progression, fields, refs);
        Attach(object);
        return progression;
    }

    // Whether each level group's member is shown.
    std::vector<bool> GroupsShown() const {
        std::vector<bool> shown;
        for (GameObject* member : groupMembers) shown.push_back(member->activeSelf());
        return shown;
    }

    PlayerControl* player = nullptr;
    PlayerManager* manager = nullptr;
    GameObject* unlocked = nullptr;
    GameObject* disabled = nullptr;
    std::vector<GameObject*> groupMembers;
};

}  // namespace game::test
