/*
 * Turns zone triggers and the player's step into one treatment per stand. OnStayInZone records
 * whether a patient lies in the bed, which bed it is and the illness; TreatmentStep reads that
 * record and starts the turn and the animation, each behind a flag that stays set until it is
 * cleared. TreatmentCancel and StopTurningToBed clear those flags, so the next TreatmentStep with
 * a patient starts both again. Separately, entering and leaving zones keeps _subscribedZones in
 * step with the gauge callbacks that end the treatment.
 */
#include "game/hospital/PlayerTreatmentControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/hospital/Bed.h"
#include "game/hospital/BedZone.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PlayerAnimControl.h"
#include "game/presentation/AudioManager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void PlayerTreatmentControl::Awake() {
    _playerAnimControl = GetComponent<PlayerAnimControl>();
    if (!_playerAnimControl)
        engine::Debug::LogWarning("PlayerTreatmentControl on '" + gameObject()->name +
                                  "': no PlayerAnimControl on the object; treatments are not animated");
}

void PlayerTreatmentControl::OnDisable() {
    // A player taken out of the scene must not be called by the zones it stood in.
    for (const auto& zone : _subscribedZones)
        if (zone && _playerAnimControl)
            zone->RemoveOnGaugeFilled(_playerAnimControl.get(), &PlayerAnimControl::FinishTreatmentAnimation);
    _subscribedZones.clear();
}

// Looks again when Awake found nothing, so an animation component added later is picked up;
// callers must still expect null.
PlayerAnimControl* PlayerTreatmentControl::AnimControl() {
    if (!_playerAnimControl) _playerAnimControl = GetComponent<PlayerAnimControl>();
    return _playerAnimControl.get();
}

void PlayerTreatmentControl::StopTurn() {
    if (_turnToBed.IsRunning()) StopCoroutine(_turnToBed);
}

void PlayerTreatmentControl::TreatmentStep() {
    // No patient, or the patient has gone during the stand: clearing both flags lets the next
    // patient get a turn and an animation of its own.
    if (!_isTreatingPatient) {
        _isTreatmentAnimPlaying = false;
        _isTurningToBed = false;
        StopTurn();
        return;
    }
    // The flag outlives the coroutine: after the 0.25 s turn it is still true, which keeps later
    // steps from starting the turn again. IsTurnRunning tells whether the player is still
    // rotating.
    if (!_isTurningToBed) {
        _isTurningToBed = true;
        _turnToBed = StartCoroutine(TurnToBed());
    }
    if (!_isTreatmentAnimPlaying) {
        _isTreatmentAnimPlaying = true;
        if (PlayerAnimControl* anim = AnimControl()) anim->PlayTreatmentAnimation();
    }
}

void PlayerTreatmentControl::TreatmentCancel() {
    // Tested before the flag is cleared below, so the treatment sound is stopped only if this
    // stand had started an animation.
    if (_isTreatmentAnimPlaying)
        if (AudioManager* audio = AudioManager::Instance()) audio->StopTreatmentAudio();
    _isTreatmentAnimPlaying = false;
    _isTurningToBed = false;
    StopTurn();
    if (PlayerAnimControl* anim = AnimControl()) anim->CancelTreatment();
}

// Unlike TreatmentCancel, leaves the sound and the props as they are.
void PlayerTreatmentControl::StopTurningToBed() {
    _isTreatmentAnimPlaying = false;
    _isTurningToBed = false;
    StopTurn();
}

std::vector<game::BedZone*> PlayerTreatmentControl::SubscribedZones() const {
    std::vector<game::BedZone*> zones;
    for (const auto& zone : _subscribedZones)
        if (zone) zones.push_back(zone.get());
    return zones;
}

void PlayerTreatmentControl::Subscribe(game::BedZone* zone) {
    PlayerAnimControl* anim = AnimControl();
    // Without an animation component nothing is recorded either, so a later Unsubscribe finds no
    // entry and does nothing.
    if (!zone || !anim) return;
    std::erase_if(_subscribedZones, [](const engine::Ref<game::BedZone>& z) { return !z; });
    const bool subscribed = std::any_of(_subscribedZones.begin(), _subscribedZones.end(),
                                        [zone](const engine::Ref<game::BedZone>& z) { return z.get() == zone; });
    // Entering again without having left (a second trigger of the same zone) keeps one subscription.
    if (subscribed) return;
    zone->AddOnGaugeFilled(anim, &PlayerAnimControl::FinishTreatmentAnimation);
    _subscribedZones.emplace_back(zone);
}

void PlayerTreatmentControl::Unsubscribe(game::BedZone* zone) {
    if (!zone) return;
    auto found = std::find_if(_subscribedZones.begin(), _subscribedZones.end(),
                              [zone](const engine::Ref<game::BedZone>& z) { return z.get() == zone; });
    if (found == _subscribedZones.end()) return;
    if (PlayerAnimControl* anim = AnimControl())
        zone->RemoveOnGaugeFilled(anim, &PlayerAnimControl::FinishTreatmentAnimation);
    _subscribedZones.erase(found);
}

void PlayerTreatmentControl::OnEnterTrigger(engine::Collider& trigger) {
    engine::GameObject* object = trigger.gameObject();
    if (!object->CompareTag(BED_ZONE_TAG)) return;
    game::BedZone* zone = object->GetComponentInParent<game::BedZone>();
    if (!zone) {
        engine::Debug::LogWarning("PlayerTreatmentControl: the trigger '" + object->name +
                                  "' is tagged BedZone but no BedZone is on it or its parents");
        return;
    }
    Subscribe(zone);
}

void PlayerTreatmentControl::OnStayInZone(engine::Collider& trigger) {
    engine::GameObject* object = trigger.gameObject();
    if (!object->CompareTag(BED_ZONE_TAG)) return;
    // The bed may sit on the trigger's object or a parent; if it does not, the zone's own link to
    // its bed is used.
    game::Bed* bed = object->GetComponentInParent<game::Bed>();
    if (!bed)
        if (const game::BedZone* zone = object->GetComponentInParent<game::BedZone>()) bed = zone->bed();
    const PatientControl* patient = bed ? bed->CurrentPatient() : nullptr;
    if (!patient) {
        // _bed and _illnessToTreat keep their last values here; the flag alone says whether there
        // is someone to treat.
        _isTreatingPatient = false;
        return;
    }
    _isTreatingPatient = true;
    _bed = bed->transform();
    _illnessToTreat = patient->PatientIllness();
}

void PlayerTreatmentControl::OnLeaveZone(engine::Collider& trigger) {
    engine::GameObject* object = trigger.gameObject();
    if (!object->CompareTag(BED_ZONE_TAG)) return;
    Unsubscribe(object->GetComponentInParent<game::BedZone>());
    _bed = nullptr;
    _isTreatingPatient = false;
}

engine::Routine PlayerTreatmentControl::TurnToBed() {
    if (!_bed) co_return;
    float elapsed = 0.0f;
    const Quaternion start = transform()->rotation();
    Vector3 toBed = _bed->position() - transform()->position();
    // Dropping the height difference keeps the player upright, however high or low the bed's
    // origin is.
    toBed.y = 0.0f;
    // Standing right over the bed gives no direction: the facing stays.
    const Quaternion target = toBed.sqrMagnitude() > 0.0f ? Quaternion::LookRotation(toBed) : start;
    while (elapsed < TURN_DURATION) {
        // Progress is the share of the time gone: 0.1 s in, 0.1 / 0.25 = 0.4 of the way from start
        // to target.
        transform()->SetRotation(Quaternion::Lerp(start, target, elapsed / TURN_DURATION));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // The loop's last step falls short of 1, so the exact facing is set here.
    transform()->SetRotation(target);
}

}  // namespace game
