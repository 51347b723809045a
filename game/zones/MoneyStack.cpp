#include "game/zones/MoneyStack.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/Constants.h"
#include "game/frame/MoneyManager.h"
#include "game/player/CustomLerp.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"
#include "game/zones/Feedback.h"
#include "game/zones/FlyingBill.h"

namespace game {

using engine::Vector3;

namespace {
constexpr float kToStackLift = 1.0f;
constexpr float kToPlayerLift = 10.0f;
const Vector3 kAbovePlayer(0.0f, 1.5f, 0.0f);

// Each next banknote of a chain flies 95 % as long, but never less than two frames.
float NextDuration(float duration) {
    return engine::Mathf::Clamp(0.95f * duration, 2.0f * engine::Time::deltaTime, duration);
}

Vector3 PlayerPosition(const Vector3& fallback) {
    const PlayerManager* manager = PlayerManager::Instance();
    const PlayerControl* player = manager ? manager->Player() : nullptr;
    return player ? player->transform()->position() : fallback;
}
}  // namespace

void MoneyStack::Awake() {
    Stack::Awake();
    _moneyKey = gameObject()->name + MONEY_LEFT_KEY;
    _owed = engine::PlayerPrefs::HasKey(_moneyKey) ? std::max(0, engine::PlayerPrefs::GetInt(_moneyKey)) : DefaultCount();
    _restored = _owed;
}

// What the last game left on the floor (the banknotes in the air included) lies here again; payments
// made since the creation fly in on their own.
void MoneyStack::Start() {
    LayOut(_restored);
    _restored = 0;
}

void MoneyStack::LayOut(int n) {
    for (int i = 0; i < n; ++i) {
        if (static_cast<int>(_stackList.size()) >= ShownCapacity()) {
            // Above the shown layers only the count grows.
            if (!PoolManager::Instance()) return;  // no banknote pool: nothing to lay out
            _held += 1;
            _moneyLeft = Count();
            NextSlot();
            continue;
        }
        FlyingBill bill;
        engine::GameObject* placed = bill.Release();
        if (!placed) return;  // no banknote pool: nothing to lay out
        placed->transform()->SetPosition(_nextSlot);
        AddToStack(placed);
        NextSlot();
    }
}

void MoneyStack::Owe(int bills) {
    _owed += bills;
    engine::PlayerPrefs::SetInt(_moneyKey, _owed);
}

void MoneyStack::Update() {
    // Debug shortcut: M held pays 20 banknotes onto every stack each frame.
    if (engine::Input::GetKey(engine::KeyCode::M)) ProduceMoney(DEBUG_BILLS, transform());
}

void MoneyStack::OnEnable() {
    // A run cut short by hiding the stack resumes with the payments still queued.
    if (_moneyMovingToStack || _moneyStackQueue.empty()) return;
    const int billAmount = _moneyStackQueue.front();
    _moneyStackQueue.pop_front();
    ProduceMoney(billAmount, transform());
}

void MoneyStack::OnDisable() {
    if (gameObject()->activeInHierarchy() && IsAlive()) return;  // only the component: its routines go on
    // Hiding the object stops every flight: the banknotes in the air went back to the pool, and the
    // run is over, so the next payment starts a new one instead of queueing behind it for ever.
    if (IsAlive() && (_flyingIn > 0 || _moneyToStack > 0))
        engine::Debug::LogWarning("MoneyStack on '" + gameObject()->name + "' hidden during a payment: " +
                                  std::to_string(_flyingIn + _moneyToStack) + " banknotes did not land");
    _moneyMovingToStack = false;
    _moneyToStack = 0;
    _flyingIn = 0;
    _flyingOut = 0;
}

void MoneyStack::ProduceMoney(int billAmount, engine::Transform* producer) {
    if (billAmount < 1) return;  // payments of less than a banknote are nothing to show
    Owe(billAmount);  // the payment is the player's from now on, whatever becomes of its flight
    if (_moneyMovingToStack || !gameObject()->activeInHierarchy()) {
        _moneyStackQueue.push_back(billAmount);
        return;
    }
    _moneyMovingToStack = true;
    _moneyToStack = billAmount;
    StartCoroutine(MoveToStack(producer ? producer : transform(), FIRST_FLIGHT_TIME));
}

engine::Routine MoneyStack::MoveToStack(engine::Ref<engine::Transform> producer, float duration) {
    _moneyToStack -= 1;
    float elapsed = 0.0f;
    FlyingBill bill;
    const Vector3 start = producer ? producer->position() : transform()->position();
    const Vector3 end = _nextSlot;
    const Vector3 m = CustomLerp::GetMidPoint(start, end, kToStackLift);
    NextSlot();  // the place is reserved at take-off
    bool callNext = false;
    ++_flyingIn;

    while (elapsed < duration) {
        const float u = elapsed / duration;
        bill.SetPosition(CustomLerp::QuadraticLerp(start, m, end, u));
        // Compares the progress with half the duration in seconds, so the next banknote leaves early.
        if (_moneyToStack > 0 && u >= duration * 0.5f && !callNext) {
            StartNextToStack(producer, duration);
            callNext = true;
        }
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }

    // A frame as long as the flight ends the loop before the take-off test can pass; the next banknote
    // then leaves at this landing, or the run would never end and every later payment would queue for good.
    if (_moneyToStack > 0 && !callNext) StartNextToStack(producer, duration);
    --_flyingIn;
    bill.SetPosition(end);
    if (engine::GameObject* landed = bill.Release()) AddToStack(landed);
    if (_moneyToStack != 0) co_return;

    _moneyMovingToStack = false;
    if (!_moneyStackQueue.empty()) {
        const int next = _moneyStackQueue.front();
        ProduceMoney(next, producer ? producer.get() : transform());
        _moneyStackQueue.pop_front();
    }
}

void MoneyStack::StartNextToStack(const engine::Ref<engine::Transform>& producer, float duration) {
    StartCoroutine(
        MoveToStack(producer ? producer : engine::Ref<engine::Transform>(transform()), NextDuration(duration)));
}

void MoneyStack::AddToStack(engine::GameObject* obj) {
    if (static_cast<int>(_stackList.size()) < ShownCapacity()) {
        Stack::AddToStack(obj);
    } else {
        // Landed on a full pile: counted, and the banknote itself goes back to the pool.
        FlyingBill(obj).ReturnToPool();
        _held += 1;
    }
    _moneyLeft = Count();
}

engine::GameObject* MoneyStack::TakeTopBill() {
    if (_held == 0) return TakeTopStack();
    // A counted banknote leaves: the pool gives one for its flight.
    _held -= 1;
    PrevSlot();
    PoolManager* pool = PoolManager::Instance();
    return pool ? pool->GetObject(PoolID::Money) : nullptr;
}

void MoneyStack::PlayerTakesMoney() {
    // A hidden stack has no flights to start (its zone may be elsewhere in the scene).
    if (IsEmpty() || !gameObject()->activeInHierarchy()) return;
    if (!_playMoneySFX) {
        feedback::StartMoneySound();
        _playMoneySFX = true;
    }
    if (Count() <= BILLS_PER_EXTRA_CHAIN) {
        StartCoroutine(MoveToPlayerRecursive(FIRST_FLIGHT_TIME));
        return;
    }
    // Large piles start extra chains: as many as the count, taken after each start, allows per 50.
    int started = 0;
    do {
        StartCoroutine(MoveToPlayerRecursive(FIRST_FLIGHT_TIME));
        ++started;
    } while (!IsEmpty() && started < Count() / BILLS_PER_EXTRA_CHAIN);
}

engine::Routine MoneyStack::MoveToPlayerRecursive(float duration) {
    float elapsed = 0.0f;
    FlyingBill bill(TakeTopBill());
    const Vector3 start = transform()->position();  // the banknote jumps to the stack's own position
    const Vector3 p = PlayerPosition(start);
    const Vector3 m = CustomLerp::GetMidPoint(start, p, kToPlayerLift);
    Vector3 end = p + kAbovePlayer;
    bool callNext = false;
    ++_flyingOut;

    while (elapsed < duration) {
        end = PlayerPosition(start) + kAbovePlayer;
        const float u = elapsed / duration;
        bill.SetPosition(CustomLerp::QuadraticLerp(start, m, end, u));
        if (!IsEmpty() && u >= duration * 0.5f && !callNext) {
            StartCoroutine(MoveToPlayerRecursive(NextDuration(duration)));
            callNext = true;
        }
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }

    --_flyingOut;
    bill.SetPosition(end);
    bill.ReturnToPool();
    // The banknote moves from the stack's count to the player's money in one step of the store, with
    // the progression that the starting stack's last banknote brings.
    engine::PlayerPrefs::Transaction arrival;
    if (PlayerManager* manager = PlayerManager::Instance()) {
        const MoneyManager* money = MoneyManager::Instance();
        manager->IncreaseMoney(money ? money->MoneyPerBill() : 0);
    }
    Owe(-1);

    _moneyLeft -= 1;
    if (_moneyLeft == 0) {
        _playMoneySFX = false;
        feedback::StopMoneySound();
        feedback::PlayOnce(SFX::MONEY_FLY_FINISH);
        BeginStackOnly();
    }
}

}  // namespace game
