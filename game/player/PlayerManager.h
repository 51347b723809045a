#pragma once
// The player toward the rest of the game: money (stored under "Money"), the right to move, the
// guidance target, the player character, and a carried stack of objects that fly onto anchors on it.
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/frame/Singleton.h"
#include "game/player/PlayerControl.h"

namespace game {


class PlayerManager final : public Singleton<PlayerManager> {
    ENGINE_TYPE(PlayerManager)
public:
    static constexpr const char* MONEY_KEY = "Money";
    static constexpr float STACK_FLIGHT_TIME = 0.2f;
    static constexpr float STACK_COOLDOWN = 0.5f;
    static constexpr float ATTACH_ALIGN_TIME = 0.1f;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;

    PlayerControl* Player() const;
    bool CanControl() const { return _canControl; }
    void SetCanControl(bool canControl) { _canControl = canControl; }
    // The guidance target, or null. A target hidden since it was set (a paid zone) is done and reads
    // as none.
    engine::Transform* ObjectToPointAt() const;
    engine::GameObject* Attachment() const { return _attachment.get(); }
    const std::vector<engine::Ref<engine::GameObject>>& StackList() const { return _stackList; }
    bool CanTakeStack() const { return _canTakeStack; }
    int TotalMoney() const { return _totalMoney; }
    int stackIndex() const { return _stackIndex; }

    // The guidance target becomes nextObj (null, or a destroyed object, gives null).
    void SetNextObject(engine::Transform* nextObj);
    // Adds to the money and stores it.
    void IncreaseMoney(int amount);
    // Takes money, never below 0; returns the part of `amount` that the money did not cover.
    int DecreaseMoney(int amount);

    void GetAttach(engine::GameObject* attachment);
    void RemoveAttach();
    // Flies the object onto the stack when no flight or cool-down is under way and the stack has room;
    // otherwise the request is dropped.
    void GetStack(engine::GameObject* stackObj);
    void FinishTakeStack(engine::GameObject* stackObj);
    void RemoveTopStack();
    void RemoveStack(engine::GameObject* objToRemove);

private:
    engine::Routine AlignAttachmentToPlayer(engine::Ref<engine::GameObject> obj);
    engine::Routine MoveStackObjToPlayer(engine::Ref<engine::GameObject> stackObj, engine::Ref<engine::Transform> slot);
    void MoveCursor(float dy);

    engine::Ref<PlayerControl> _player;
    bool _canControl = true;
    engine::Ref<engine::Transform> _objectToPointAt;
    engine::Ref<engine::GameObject> _attachment;
    std::vector<engine::Ref<engine::GameObject>> _stackList;
    int _maxCount = 10;
    int _stackIndex = 0;
    float _yOffset = 0.3f;
    bool _canTakeStack = true;
    int _totalMoney = 0;
};

}  // namespace game
