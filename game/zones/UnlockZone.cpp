/*
 * Sells an unlock: while the player is in the zone, its price is taken over a fixed paying time,
 * and at the end objects are switched on and off, actions run and progression is added.
 * CheckZoneCondition says whether paying may go on, ProcessZone takes one frame's share and
 * UnlockObjects finishes. The time left determines the price still due, and both are stored with
 * each paying frame, so InitZone can resume a part-paid unlock. Update refreshes the canvas from
 * this state, and the flying banknotes are for show.
 */
#include "game/zones/UnlockZone.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/frame/Constants.h"
#include "game/player/CustomLerp.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"
#include "game/zones/Feedback.h"
#include "game/zones/FlyingBill.h"
#include "game/zones/ProgressionManager.h"

namespace game {

using engine::PlayerPrefs;
using engine::Vector3;

namespace {
const char* kNeededLeftKey = "neededLeft";
const char* kTimeLeftKey = "timeLeft";
}  // namespace

void UnlockZone::Fields(engine::FieldVisitor& v) {
    Zone::Fields(v);
    v("_canvas", _canvas);
    v("_moneyText", _moneyText);
    v("_fill", _fill);
    v("_toBeUnlocked", _toBeUnlocked);
    v("_toBeDisabled", _toBeDisabled);
    v("_unlockActions", _unlockActions);
    v("_totalNeeded", _totalNeeded);
    v("_timeNeeded", _timeNeeded);
    v("_progressionPoints", _progressionPoints);
}

void UnlockZone::Awake() {
    Zone::Awake();
    const std::string owner = "UnlockZone on '" + gameObject()->name + "'";
    if (_totalNeeded <= 0) {
        engine::Debug::LogError(owner + ": _totalNeeded must be a positive price, got " + std::to_string(_totalNeeded) +
                                "; the zone opens at its first paying frame without taking money");
        _totalNeeded = 0;
    }
    // Written as a negated test so that NaN is caught as well.
    if (!(_timeNeeded > 0.0f)) {
        engine::Debug::LogError(owner + ": _timeNeeded must be a positive number of seconds, got " +
                                std::to_string(_timeNeeded) + "; the whole price is taken in one frame");
        _timeNeeded = 0.0f;
    }
    InitZone();
}

void UnlockZone::InitZone() {
    if (_canvas) _canvas->worldCamera = feedback::SceneCamera();
    const engine::Transform* parent = transform()->parent();
    if (!parent)
        engine::Debug::LogWarning("UnlockZone on '" + gameObject()->name +
                                  "' has no parent object; its progress is stored under its own name");
    _nameKey = KeyPrefix();
    const Paying stored = Stored();
    _neededLeft = stored.neededLeft;
    _timeLeft = stored.timeLeft;
    _created = true;
}

// Zones whose parents share a name also share their stored progress, and renaming the parent makes
// a zone start from the full price again.
std::string UnlockZone::KeyPrefix() const {
    const engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->name : gameObject()->name;
}

UnlockZone::Paying UnlockZone::Stored() const {
    const std::string key = KeyPrefix();
    // ProcessZone writes both keys together, so the time key alone tells whether a paying frame
    // was ever stored.
    if (!PlayerPrefs::HasKey(key + kTimeLeftKey)) return {_totalNeeded, _timeNeeded};
    return {PlayerPrefs::GetInt(key + kNeededLeftKey), PlayerPrefs::GetFloat(key + kTimeLeftKey)};
}

// Until InitZone has run, the two fields do not hold the zone's progress, so the stored values are
// read instead.
UnlockZone::Paying UnlockZone::Progress() const { return _created ? Paying{_neededLeft, _timeLeft} : Stored(); }

std::string UnlockZone::MoneyText(int neededLeft) {
    // 999 is shown as "999", 1500 as "1.50K".
    if (neededLeft >= 1000) return engine::FormatNumber(static_cast<float>(neededLeft) / 1000.0f, "0.00") + "K";
    return std::to_string(neededLeft);
}

float UnlockZone::PaidFill() const {
    const Paying progress = Progress();
    if (!(_timeNeeded > 0.0f)) return progress.neededLeft <= 0 ? 1.0f : 0.0f;
    // The fill follows the time, not the coins: 1 s left of 4 gives 0.75. The clamp covers a last
    // frame that takes the time below zero.
    return engine::Mathf::Clamp01(1.0f - progress.timeLeft / _timeNeeded);
}

void UnlockZone::Update() {
    Zone::Update();
    if (engine::Text* text = _moneyText.get()) text->SetText(MoneyText(_neededLeft));
    if (engine::Image* fill = _fill.get()) fill->SetFillAmount(PaidFill());
    if (!gameObject()->activeInHierarchy()) return;  // paid in this step and hidden with its zone
    // _canvasScaled remembers the last pulse requested, so entering and leaving start one routine
    // each instead of one per frame.
    if (_isPlayerHere && !_canvasScaled) {
        StartCoroutine(ScaleCanvas(CANVAS_PULSE_SCALE));
        _canvasScaled = true;
    } else if (!_isPlayerHere && _canvasScaled) {
        StartCoroutine(ScaleCanvas(1.0f));
        _canvasScaled = false;
    }
}

void UnlockZone::StopMoneySound() {
    feedback::StopMoneySound();
    // With the flag cleared, the next paying frame can start the sound again.
    _playMoneySFX = false;
}

bool UnlockZone::CheckZoneCondition() {
    PlayerManager* manager = PlayerManager::Instance();
    const PlayerControl* player = manager ? manager->Player() : nullptr;
    if (_isPlayerHere && player && player->CanActivateZone()) {
        // Running out of money does not end the condition: the sound stops, ProcessZone returns
        // early, and both pick up again once there is money.
        if (manager->TotalMoney() <= 0) StopMoneySound();
        return true;
    }
    if (_playMoneySFX) StopMoneySound();
    return false;
}

void UnlockZone::ProcessZone() {
    PlayerManager* manager = PlayerManager::Instance();
    // Leaving before the time step keeps the paying time standing still while the player has no
    // money.
    if (!manager || manager->TotalMoney() <= 0) return;
    if (!_playMoneySFX) {
        feedback::StartMoneySound();
        _playMoneySFX = true;
    }
    // The money taken, what is left to pay and, on the last frame, what the unlock marks and the
    // progression it adds all land in the store together: a killed game never loses a coin or a point.
    PlayerPrefs::Transaction payingFrame;
    const float dt = engine::Time::deltaTime;
    _timeLeft -= dt;

    // The money that should still be needed at this point of the paying time. Never below zero: a last
    // frame that runs past the paying time must not take more than the price.
    const float ratio = _timeNeeded > 0.0f ? _timeLeft / _timeNeeded : 0.0f;
    // Rounding up keeps the target at 1 or more while time is left, so the zone cannot open early.
    // For a price of 10 over 2 s, a first frame of 0.25 s leaves 1.75 s: 0.875 * 10 = 8.75, so the
    // target is 9 and the amount 1.
    const int target = std::max(0, engine::Mathf::CeilToInt(ratio * static_cast<float>(_totalNeeded)));
    const int amount = _neededLeft - target;
    const int shortfall = manager->DecreaseMoney(amount);
    // Integer division: the time only goes back once the shortfall reaches the whole price.
    if (shortfall > 0 && _totalNeeded > 0) _timeLeft += _timeNeeded * static_cast<float>(shortfall / _totalNeeded);
    _neededLeft = target;

    // After a banknote takes off, frame times add up to MAX_INTERVAL_TIME before another may, so
    // paying does not launch one every frame.
    if (_canMakeMoney) {
        StartCoroutine(MoveMoneyToUnlock());
        _canMakeMoney = false;
    } else {
        _interval += dt;
        if (_interval >= MAX_INTERVAL_TIME) {
            _interval = 0.0f;
            _canMakeMoney = true;
        }
    }

    if (_neededLeft <= 0) {
        _neededLeft = 0;
        UnlockObjects();
    }
    // Written after the unlock too, so a finished zone is stored with nothing left to pay.
    PlayerPrefs::SetInt(_nameKey + kNeededLeftKey, _neededLeft);
    PlayerPrefs::SetFloat(_nameKey + kTimeLeftKey, _timeLeft);
}

engine::Routine UnlockZone::MoveMoneyToUnlock() {
    FlyingBill bill;
    float elapsed = 0.0f;
    const float duration = SHOW_FLIGHT_TIME;
    const PlayerManager* manager = PlayerManager::Instance();
    const PlayerControl* player = manager ? manager->Player() : nullptr;
    const Vector3 end = transform()->position();
    // Read once, so the banknote does not follow a player who walks on; without a player it starts
    // above the zone itself.
    const Vector3 start = (player ? player->transform()->position() : end) + Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 m = CustomLerp::GetMidPoint(start, end, 1.0f);
    while (elapsed < duration) {
        bill.SetPosition(CustomLerp::QuadraticLerp(start, m, end, elapsed / duration));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    bill.SetPosition(end);
    bill.ReturnToPool();
}

// Called within ProcessZone's transaction, so what the actions and the progression store is kept
// together with the last payment. The points may open further groups before the zone is disabled.
void UnlockZone::UnlockObjects() {
    for (const auto& object : _toBeUnlocked)
        if (object) object->SetActive(true);
    for (const auto& object : _toBeDisabled)
        if (object) object->SetActive(false);
    if (!_unlockActions.empty()) _unlockActions.Invoke();
    StopMoneySound();
    feedback::PlayOnce(SFX::UNLOCK);
    if (ProgressionManager* progression = ProgressionManager::Instance())
        progression->AddProgression(_progressionPoints);
    DisableZone();
}

engine::Routine UnlockZone::ScaleCanvas(float target) {
    if (!_canvas) co_return;
    // Taking the present scale as the start lets a player who leaves in mid-pulse turn it back
    // without a jump.
    const Vector3 start = _canvas->transform()->localScale();
    const Vector3 end(target, target, target);
    float elapsed = 0.0f;
    const float duration = CANVAS_PULSE_TIME;
    while (elapsed < duration) {
        // The canvas can go away during a wait, so it is tested again on each turn.
        if (!_canvas) co_return;
        const float u = elapsed / duration;
        // Quadratic ease-out: half the time covers 1 - 0.25 = 0.75 of the change.
        const float e = engine::Mathf::Clamp01(1.0f - (1.0f - u) * (1.0f - u));
        _canvas->transform()->SetLocalScale(start + (end - start) * e);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    if (_canvas) _canvas->transform()->SetLocalScale(end);
}

}  // namespace game
