/*
 * Starts and ends the treatment shown on the player and plays its sounds. The illness is read
 * through PlayerControl, and PrepareTreatment turns it into a treatment state. _treatment
 * remembers that choice, so that the finish can stop the matching sound.
 */
#include "game/hospital/PlayerAnimControl.h"

#include "engine/core/Log.h"
#include "game/frame/Constants.h"
#include "game/player/PlayerControl.h"
#include "game/presentation/AudioManager.h"

namespace game {

namespace {
void PlaySound(int sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioOnce(sfx);
}
}  // namespace

void PlayerAnimControl::Methods(engine::MethodTable& m) {
    TreatmentAnimControl::Methods(m);
    m.Add("PlayTreatmentAnimation", &PlayerAnimControl::PlayTreatmentAnimation);
    m.Add("FinishTreatmentAnimation", &PlayerAnimControl::FinishTreatmentAnimation);
    m.Add("PillJump", &PlayerAnimControl::PillJump);
    m.Add("HideNeedle", &PlayerAnimControl::HideNeedle);
    m.Add("ElectricDischarge", &PlayerAnimControl::ElectricDischarge);
}

void PlayerAnimControl::Awake() {
    _playerControl = GetComponent<PlayerControl>();
    _anim = GetComponent<engine::Animator>();
    // A missing PlayerControl is looked for again in Player(); nothing here does the same for the
    // Animator, so without one the finish trigger is skipped.
    if (!_playerControl)
        engine::Debug::LogError(Where() + ": no PlayerControl on the object; there is no bed to treat");
    if (!_anim) engine::Debug::LogWarning(Where() + ": no Animator on the object; treatments are not shown");
}

// Const, yet it stores what it finds in the mutable field. While there is no PlayerControl, each
// call searches again, and the callers below answer with a null bed and an empty illness.
PlayerControl* PlayerAnimControl::Player() const {
    if (_playerControl) return _playerControl.get();
    // Added after this component: found on first use.
    _playerControl = GetComponent<PlayerControl>();
    return _playerControl.get();
}

engine::Transform* PlayerAnimControl::TreatedBed() const {
    const PlayerControl* player = Player();
    return player ? player->Bed() : nullptr;
}

std::string PlayerAnimControl::TreatedIllness() const {
    const PlayerControl* player = Player();
    return player ? player->IllnessToTreat() : std::string();
}

void PlayerAnimControl::PlayTreatmentAnimation() {
    const std::string illness = TreatedIllness();
    const std::string_view treatment = PrepareTreatment(illness);
    if (!treatment.empty()) _treatment = treatment;
    // The sounds test the fresh result, not _treatment: an illness without a treatment enters the
    // previous state again, but without its writing or cheering sound.
    if (treatment == Treatment::BasicTreatment) PlaySound(SFX::TREATMENT_WRITING);
    if (treatment == Treatment::PregnantTreatment) PlaySound(SFX::TREATMENT_CHEER);
    EnterTreatmentState(_treatment);
}

void PlayerAnimControl::FinishTreatmentAnimation() {
    // The writing and cheering sounds play on the treatment source; the others end by themselves.
    if (_treatment == Treatment::BasicTreatment || _treatment == Treatment::PregnantTreatment)
        if (AudioManager* audio = AudioManager::Instance()) audio->StopTreatmentAudio();
    PlaySound(SFX::TREATMENT_FINISH);
    if (_anim) _anim->SetTrigger(FINISHED_TRIGGER);
}

void PlayerAnimControl::PillJump() {
    ThrowPill();
    PlaySound(SFX::TREATMENT_THROW);
}

void PlayerAnimControl::HideNeedle() {
    InjectNeedle();
    PlaySound(SFX::TREATMENT_SHOT);
}

void PlayerAnimControl::ElectricDischarge() { PlaySound(SFX::ELECTRIC_CHARGE); }

}  // namespace game
