#pragma once
// A stack of banknotes: payers have banknotes fly onto it one after another; the player empties it by
// standing in its money zone, each arriving banknote adding MoneyPerBill to the player's money.
// The banknotes it owes the player (on it, in the air either way, paid but not yet flown) are stored
// under its name + "moneyLeft" and laid out again at the next start: money on the floor is the player's.
#include <deque>
#include <string>

#include "game/zones/Stack.h"

namespace game {

class MoneyStack : public Stack {
    ENGINE_TYPE(MoneyStack)
public:
    static constexpr float FIRST_FLIGHT_TIME = 0.25f;
    static constexpr int BILLS_PER_EXTRA_CHAIN = 50;
    static constexpr int DEBUG_BILLS = 20;
    static constexpr const char* MONEY_LEFT_KEY = "moneyLeft";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Produces `billAmount` banknotes flying from `producer`, now or after the runs already requested.
    // A request of fewer than one banknote is ignored.
    void ProduceMoney(int billAmount, engine::Transform* producer);
    // Starts handing banknotes to the player (the money zone calls it every frame the player is inside).
    void PlayerTakesMoney();

    bool isProducing() const { return _moneyMovingToStack; }
    int moneyLeft() const { return _moneyLeft; }
    int queuedRuns() const { return static_cast<int>(_moneyStackQueue.size()); }
    // Banknotes in the air, toward the stack and toward the player.
    int InFlight() const { return _flyingIn + _flyingOut; }
    // Banknotes still to reach the player, as stored: laid, flying either way, or paid and not yet flown.
    int Owed() const { return _owed; }
    const std::string& moneyKey() const { return _moneyKey; }

protected:
    void AddToStack(engine::GameObject* obj) override;
    // What a stack holds when nothing is stored for it.
    virtual int DefaultCount() const { return 0; }
    // Lays `n` pooled banknotes on the stack at once (no flight, no sound, nothing stored).
    void LayOut(int n);
    // More banknotes owed to the player (a payment, the starting money), stored at once.
    void Owe(int bills);
    // Runs when the last banknote counted on the stack has reached the player.
    virtual void BeginStackOnly() {}

private:
    engine::Routine MoveToStack(engine::Ref<engine::Transform> producer, float duration);
    // The next banknote of the run takes off after one that flew `duration`.
    void StartNextToStack(const engine::Ref<engine::Transform>& producer, float duration);
    engine::Routine MoveToPlayerRecursive(float duration);
    // Takes the top banknote, a held one first; null without a banknote pool.
    engine::GameObject* TakeTopBill();

    bool _moneyMovingToStack = false;
    std::deque<int> _moneyStackQueue;
    int _moneyToStack = 0;
    int _moneyLeft = 0;
    bool _playMoneySFX = false;
    int _flyingIn = 0;
    int _flyingOut = 0;
    int _owed = 0;
    int _restored = 0;  // of _owed, what the stored count brought, to be laid out at Start
    std::string _moneyKey;
};

}  // namespace game
