/*
 * Turns an illness into the animator state to play and drives the objects that go with it: the
 * pill, the bed's needle and the props. PrepareTreatment comes first and sets up what the chosen
 * treatment needs, then EnterTreatmentState switches the animator. While the clip plays,
 * InjectNeedle and ThrowPill ask TreatedBed for the bed at that moment, so both depend on the
 * subclass still reporting one. A missing animator, pill, bed or needle is logged and that step is
 * skipped.
 */
#include "game/hospital/TreatmentAnimControl.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/frame/Constants.h"
#include "game/hospital/Bed.h"
#include "game/player/CustomLerp.h"

namespace game {

using engine::Vector3;

// `_anim` is not among the fields read here; this class only uses it and copes with null.
void TreatmentAnimControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_pill", _pill);
    v("_animSpeedMultiplier", _animSpeedMultiplier);
    v("_treatmentObjects", _treatmentObjects);
}

void TreatmentAnimControl::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    // Clip events find these methods by the strings, so a changed string must be changed in the
    // clips too.
    m.Add("CancelTreatment", &TreatmentAnimControl::CancelTreatment);
    m.Add("ShowTreatmentObject", &TreatmentAnimControl::ShowTreatmentObject);
    m.Add("HideTreatmentObject", &TreatmentAnimControl::HideTreatmentObject);
}

std::string TreatmentAnimControl::Where() const {
    return std::string(TypeName()) + " on '" + gameObject()->name + "'";
}

void TreatmentAnimControl::CancelTreatment() {
    // Empty slots are skipped. A pill already in flight is not stopped by this.
    for (const auto& prop : _treatmentObjects)
        if (prop) prop->SetActive(false);
}

void TreatmentAnimControl::ShowTreatmentObject(int index) {
    // With three props, 0 to 2 pass and -1 or 3 is logged; an unset slot counts as invalid too.
    // The range tests must stay first, since they guard the indexing.
    if (index < 0 || index >= static_cast<int>(_treatmentObjects.size()) || !_treatmentObjects[index]) {
        engine::Debug::LogWarning(Where() + ": ShowTreatmentObject(" + std::to_string(index) +
                                  ") names no treatment prop");
        return;
    }
    _treatmentObjects[index]->SetActive(true);
}

void TreatmentAnimControl::HideTreatmentObject(int index) {
    if (index < 0 || index >= static_cast<int>(_treatmentObjects.size()) || !_treatmentObjects[index]) {
        engine::Debug::LogWarning(Where() + ": HideTreatmentObject(" + std::to_string(index) +
                                  ") names no treatment prop");
        return;
    }
    _treatmentObjects[index]->SetActive(false);
}

// Treatments other than these two are returned without preparation.
std::string_view TreatmentAnimControl::PrepareTreatment(std::string_view illness) {
    const std::string_view treatment = TreatmentFor(illness);
    if (treatment == Treatment::BasicTreatment) {
        if (_anim) _anim->SetFloat(BASIC_INDEX_PARAM, static_cast<float>(engine::Random::Range(0, 2)));
    } else if (treatment == Treatment::PillTreatment) {
        // Back to its resting place under its parent before it is thrown again.
        if (_pill) _pill->SetLocalPosition(Vector3::zero);
    }
    return treatment;
}

void TreatmentAnimControl::EnterTreatmentState(std::string_view state) {
    if (!_anim) {
        engine::Debug::LogWarning(Where() + ": no Animator; the treatment \"" + std::string(state) + "\" is not shown");
        return;
    }
    // A finish raised while no treatment played (another bed's gauge, a nurse's) must not end this one.
    _anim->ResetTrigger(FINISHED_TRIGGER);
    _anim->CrossFade(state, 0.0f, 0);
}

bool TreatmentAnimControl::InjectNeedle() {
    engine::Transform* bedTransform = TreatedBed();
    // A bed transform without a Bed component ends in the same warning as no bed at all.
    const Bed* bed = bedTransform ? bedTransform->gameObject()->GetComponent<Bed>() : nullptr;
    if (!bed) {
        engine::Debug::LogWarning(Where() + ": HideNeedle came while no bed is treated; no needle to inject");
        return false;
    }
    engine::Animator* needle = bed->Needle();
    if (!needle) {
        engine::Debug::LogWarning(Where() + ": the bed '" + bed->gameObject()->name + "' has no needle");
        return false;
    }
    needle->Play(NEEDLE_STATE);
    return true;
}

bool TreatmentAnimControl::ThrowPill() {
    if (!_pill) {
        engine::Debug::LogWarning(Where() + ": PillJump came but no _pill is set");
        return false;
    }
    if (!TreatedBed()) {
        engine::Debug::LogWarning(Where() + ": PillJump came while no bed is treated; the pill stays");
        return false;
    }
    // The pill is not made visible here; whoever starts the throw must have shown it.
    StartCoroutine(JumpToPatient(_pill));
    return true;
}

engine::Routine TreatmentAnimControl::JumpToPatient(engine::Ref<engine::Transform> obj) {
    engine::Transform* bed = TreatedBed();
    if (!obj || !bed) co_return;
    // A duration of 0 or less skips the loop, so the division by it is never reached.
    const float duration = PILL_FLIGHT_TIME * _animSpeedMultiplier;
    float elapsed = 0.0f;
    // The end point is read once: the pill lands where the bed was when it was thrown.
    const Vector3 start = obj->position();
    const Vector3 end = bed->position();
    // The curve passes halfway to its control point: lifted 10 above the midpoint, it puts the
    // pill 5 above the straight line at t = 0.5.
    const Vector3 control = CustomLerp::GetMidPoint(start, end, PILL_ARC_HEIGHT);
    const Vector3 startScale = obj->localScale();
    const Vector3 midScale = startScale * PILL_MID_SCALE;

    while (elapsed < duration) {
        // The object can be destroyed while the routine is suspended, so the reference is tested
        // again after each wait.
        if (!obj) co_return;
        const float t = elapsed / duration;
        obj->SetPosition(CustomLerp::QuadraticLerp(start, control, end, t));
        // The shrinking half starts from 2t - D (D in seconds), as the treatment clips were tuned to.
        obj->SetLocalScale(t < 0.5f ? Vector3::Lerp(startScale, midScale, 2.0f * t)
                                    : Vector3::Lerp(midScale, startScale, 2.0f * t - duration));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    if (!obj) co_return;
    // The last loop step has t below 1, so the exact end point is set here.
    obj->SetPosition(end);
    obj->gameObject()->SetActive(false);
    co_await engine::WaitForSeconds(PILL_HIDDEN_TIME);
    if (!obj) co_return;
    // This is the world position at the throw. If the parent has moved since, the pill is back at
    // its resting place only after PrepareTreatment zeroes its local position.
    obj->SetPosition(start);
    obj->SetLocalScale(startScale);
}

}  // namespace game
