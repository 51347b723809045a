/*
 * Holds the player's money, guidance target, attachment and carried stack. Money is written to
 * PlayerPrefs at each change and read back in Awake. A stacked object passes from GetStack through
 * the flight coroutine to FinishTakeStack, while _canTakeStack blocks further requests until the
 * cool-down ends. The list, _stackIndex and the cursor's height change together, which keeps the
 * cursor at the next free place; code that changes one has to change the others.
 */
#include "game/player/PlayerManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/player/CustomLerp.h"
#include "game/player/PlayerControl.h"

namespace game {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

void PlayerManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_player", _player);
    v("_objectToPointAt", _objectToPointAt);
    v("_stackList", _stackList);
    v("_maxCount", _maxCount);
}

void PlayerManager::Methods(engine::MethodTable& m) {
    m.Add("SetNextObject", &PlayerManager::SetNextObject);
    m.Add("IncreaseMoney", &PlayerManager::IncreaseMoney);
    m.Add("GetAttach", &PlayerManager::GetAttach);
    m.Add("RemoveAttach", &PlayerManager::RemoveAttach);
    m.Add("GetStack", &PlayerManager::GetStack);
    m.Add("FinishTakeStack", &PlayerManager::FinishTakeStack);
    m.Add("RemoveTopStack", &PlayerManager::RemoveTopStack);
    m.Add("RemoveStack", &PlayerManager::RemoveStack);
}

void PlayerManager::Awake() {
    Singleton<PlayerManager>::Awake();
    // An instance that the base class did not register leaves the stored money unread.
    if (!IsRegistered()) return;
    _totalMoney = engine::PlayerPrefs::HasKey(MONEY_KEY) ? engine::PlayerPrefs::GetInt(MONEY_KEY) : 0;
}

PlayerControl* PlayerManager::Player() const { return _player.get(); }

Transform* PlayerManager::ObjectToPointAt() const {
    Transform* target = _objectToPointAt.get();
    return target && target->gameObject()->activeInHierarchy() ? target : nullptr;
}

void PlayerManager::SetNextObject(Transform* nextObj) { _objectToPointAt = nextObj; }

void PlayerManager::IncreaseMoney(int amount) {
    _totalMoney += amount;
    engine::PlayerPrefs::SetInt(MONEY_KEY, _totalMoney);
}

int PlayerManager::DecreaseMoney(int amount) {
    // With 30 in hand and 50 asked, 30 - 50 is negative: the money drops to 0 and 20 is returned
    // as uncovered. Asking for exactly 30 also leaves 0 but returns 0.
    if (_totalMoney - amount < 0) {
        const int shortfall = amount - _totalMoney;
        _totalMoney = 0;
        engine::PlayerPrefs::SetInt(MONEY_KEY, 0);
        return shortfall;
    }
    _totalMoney -= amount;
    engine::PlayerPrefs::SetInt(MONEY_KEY, _totalMoney);
    return 0;
}

void PlayerManager::GetAttach(GameObject* attachment) {
    // The first attachment holds its place; later ones are dropped without a message until
    // RemoveAttach is called.
    if (_attachment || !attachment) return;
    const PlayerControl* player = Player();
    Transform* slot = player ? player->AttachSlot() : nullptr;
    if (!slot) {
        engine::Debug::LogError("PlayerManager on '" + gameObject()->name +
                                "': the player has no attach slot; '" + attachment->name + "' is not attached");
        return;
    }
    _attachment = attachment;
    // Parented before the alignment starts, because the coroutine works in the slot's local space,
    // where the goal is simply zero position and identity rotation.
    attachment->transform()->SetParent(slot, true);
    StartCoroutine(AlignAttachmentToPlayer(attachment));
}

// Blends the local pose to the slot's over ATTACH_ALIGN_TIME. With frames of 0.04 seconds u takes
// 0, 0.4 and 0.8, then the loop ends and the exact pose is written. The object is tested after
// each wait, since it can be destroyed between frames.
engine::Routine PlayerManager::AlignAttachmentToPlayer(Ref<GameObject> obj) {
    float elapsed = 0.0f;
    const float duration = ATTACH_ALIGN_TIME;
    const Vector3 startPosition = obj->transform()->localPosition();
    const Quaternion startRotation = obj->transform()->localRotation();
    while (elapsed < duration) {
        if (!obj) co_return;
        const float u = elapsed / duration;
        obj->transform()->SetLocalPosition(Vector3::Lerp(startPosition, Vector3::zero, u));
        obj->transform()->SetLocalRotation(Quaternion::Lerp(startRotation, Quaternion::identity, u));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    if (!obj) co_return;
    obj->transform()->SetLocalPosition(Vector3::zero);
    obj->transform()->SetLocalRotation(Quaternion::identity);
}

// Only forgets the object, which frees the place for another; its parent and a running alignment
// are left alone.
void PlayerManager::RemoveAttach() { _attachment = nullptr; }

void PlayerManager::GetStack(GameObject* stackObj) {
    // An object in flight is not in the list yet, but the lock admits one flight at a time. At 9
    // of 10 a single request can pass, and the following one finds 10.
    if (!stackObj || !_canTakeStack || static_cast<int>(_stackList.size()) >= _maxCount) return;
    const PlayerControl* player = Player();
    Transform* cursor = player ? player->StackSlotCursor() : nullptr;
    if (!cursor || !player->StackSlot()) {
        engine::Debug::LogError("PlayerManager on '" + gameObject()->name +
                                "': the player has no stack slot or cursor; '" + stackObj->name + "' is not taken");
        return;
    }
    StartCoroutine(MoveStackObjToPlayer(stackObj, cursor));
    // The coroutine reopens the lock only after its cool-down wait, so closing it after the start
    // still covers the whole flight.
    _canTakeStack = false;
}

engine::Routine PlayerManager::MoveStackObjToPlayer(Ref<GameObject> stackObj, Ref<Transform> slot) {
    float elapsed = 0.0f;
    const float duration = STACK_FLIGHT_TIME;
    const Vector3 start = stackObj->transform()->position();
    // The middle point is fixed at the start, while the end point is read again each frame, so the
    // flight still meets a walking player.
    const Vector3 m = CustomLerp::GetMidPoint(start, slot->position(), 2.0f);
    const Quaternion startRotation = stackObj->transform()->rotation();
    bool landed = true;
    while (elapsed < duration) {
        if (!stackObj || !slot) {
            landed = false;
            break;
        }
        const float u = elapsed / duration;
        stackObj->transform()->SetPosition(CustomLerp::QuadraticLerp(start, m, slot->position(), u));
        stackObj->transform()->SetRotation(Quaternion::Lerp(startRotation, slot->rotation(), u));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // The loop can end straight after a wait in which the object or the cursor was lost, so both
    // are tested once more.
    if (landed && stackObj && slot) {
        stackObj->transform()->SetPositionAndRotation(slot->position(), slot->rotation());
        FinishTakeStack(stackObj.get());
    }
    // The cool-down runs even after a lost flight, so the stack never stays locked.
    co_await engine::WaitForSeconds(STACK_COOLDOWN);
    // With a flight of 0.2 seconds and a cool-down of 0.5, requests are accepted again about 0.7
    // seconds after the last one taken.
    _canTakeStack = true;
}

// Works on the local position, so the cursor stays with its parent as the player walks.
void PlayerManager::MoveCursor(float dy) {
    const PlayerControl* player = Player();
    if (Transform* cursor = player ? player->StackSlotCursor() : nullptr)
        cursor->SetLocalPosition(cursor->localPosition() + Vector3(0.0f, dy, 0.0f));
}

void PlayerManager::FinishTakeStack(GameObject* stackObj) {
    if (!stackObj) return;
    const PlayerControl* player = Player();
    if (Transform* slot = player ? player->StackSlot() : nullptr) stackObj->transform()->SetParent(slot, true);
    stackObj->transform()->SetLocalRotation(Quaternion::identity);
    _stackList.emplace_back(stackObj);
    _stackIndex += 1;
    // Raised only after the object has been placed, so it marks the place for the next one.
    MoveCursor(_yOffset);
}

// Drops the last entry from the list; the object itself is neither moved, detached nor destroyed
// here.
void PlayerManager::RemoveTopStack() {
    if (_stackList.empty()) {
        engine::Debug::LogWarning("PlayerManager.RemoveTopStack: the stack is empty; nothing removed");
        return;
    }
    _stackList.pop_back();
    _stackIndex -= 1;
    MoveCursor(-_yOffset);
}

void PlayerManager::RemoveStack(GameObject* objToRemove) {
    auto it = std::find_if(_stackList.begin(), _stackList.end(),
                           [&](const Ref<GameObject>& entry) { return entry.get() == objToRemove; });
    // The null test comes first because an entry that reads as null would otherwise match a null
    // argument.
    if (!objToRemove || it == _stackList.end()) {
        engine::Debug::LogWarning("PlayerManager.RemoveStack: '" +
                                  (objToRemove ? objToRemove->name : std::string("null")) +
                                  "' is not on the stack; nothing removed");
        return;
    }
    // Closes the gap before the erase invalidates the iterator. Removing the second of four
    // objects spaced 0.3 apart lowers the third from 0.6 to 0.3 and the fourth from 0.9 to 0.6.
    for (auto above = it + 1; above != _stackList.end(); ++above)
        if (GameObject* obj = above->get())
            obj->transform()->SetLocalPosition(obj->transform()->localPosition() - Vector3(0.0f, _yOffset, 0.0f));
    _stackList.erase(it);
    _stackIndex -= 1;
    MoveCursor(-_yOffset);
}

}  // namespace game
