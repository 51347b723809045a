#pragma once
// A zone that takes its price from the player's money at a steady rate over its paying time while the
// player stands in it, keeps its progress across restarts and, when paid, opens what it unlocks.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/zones/Zone.h"

namespace engine {
class Canvas;
class Image;
class Text;
}  // namespace engine

namespace game {

class UnlockZone final : public Zone {
    ENGINE_TYPE(UnlockZone)
public:
    static constexpr float MAX_INTERVAL_TIME = 0.025f;
    static constexpr float SHOW_FLIGHT_TIME = 0.25f;
    static constexpr float CANVAS_PULSE_SCALE = 1.2f;
    static constexpr float CANVAS_PULSE_TIME = 0.1f;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // The show banknote: flies from the player into the zone; it moves no money.
    engine::Routine MoveMoneyToUnlock();

    // A zone not created yet (not shown so far) answers what its creation will restore.
    int neededLeft() const { return Progress().neededLeft; }
    float timeLeft() const { return Progress().timeLeft; }
    int totalNeeded() const { return _totalNeeded; }
    float timeNeeded() const { return _timeNeeded; }
    int progressionPoints() const { return _progressionPoints; }
    bool IsPaid() const { return neededLeft() <= 0; }
    // The prefix of its two stored keys (its parent object's name); empty until the zone is created.
    const std::string& nameKey() const { return _nameKey; }
    // The paid part of the paying time, as the fill image shows it.
    float PaidFill() const;
    // "1.50K" from 1000 up, the whole number below.
    static std::string MoneyText(int neededLeft);

protected:
    void Update() override;
    bool CheckZoneCondition() override;
    void ProcessZone() override;

private:
    struct Paying {
        int neededLeft;
        float timeLeft;
    };
    // What the store holds for the zone, or its whole price and time.
    Paying Stored() const;
    Paying Progress() const;
    std::string KeyPrefix() const;
    void InitZone();
    void UnlockObjects();
    void StopMoneySound();
    engine::Routine ScaleCanvas(float target);

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Text> _moneyText;
    engine::Ref<engine::Image> _fill;
    bool _canvasScaled = false;
    std::vector<engine::Ref<engine::GameObject>> _toBeUnlocked;
    std::vector<engine::Ref<engine::GameObject>> _toBeDisabled;
    engine::EventList _unlockActions;
    int _totalNeeded = 100;
    int _neededLeft = 0;
    float _timeNeeded = 1.0f;
    float _timeLeft = 0.0f;
    float _interval = 0.0f;
    bool _canMakeMoney = true;
    bool _playMoneySFX = false;
    int _progressionPoints = 0;
    std::string _nameKey;
    bool _created = false;
};

}  // namespace game
